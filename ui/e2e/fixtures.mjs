// What a test file shares across its tests, started before the first and released after the
// last: one browser, optionally one host on a fresh data folder, and data folders of its own
// for tests that restart the host on the same data. Whatever page the browser opens, an
// uncaught error in it fails the test that was running: no test passes over a page error.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before } from "node:test";
import { launchBrowser, startServe } from "./serve_host.mjs";

// The browser, with every page of every context it makes watched for uncaught errors; each
// test's errors are reported after it.
function watchedBrowser(shared) {
  const errors = [];
  afterEach(() => {
    assert.deepEqual(errors.splice(0), [], "uncaught errors in the page");
  });
  return async () => {
    const browser = await launchBrowser();
    browser.on("context", (context) =>
      context.on("weberror", (error) => errors.push(String(error.error()))),
    );
    shared.browser = browser;
  };
}

// { browser } once the file's tests start.
export function useBrowser() {
  const shared = {};
  const launch = watchedBrowser(shared);
  before(launch);
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}

// { host, browser } once the file's tests start; the host works on a fresh data folder.
// `setUp(shared)` runs once both are up. It is not a hook of its own because the test runner
// may run a file's top-level hooks side by side.
export function useHostAndBrowser(setUp) {
  const shared = {};
  const launch = watchedBrowser(shared);
  before(async () => {
    shared.host = await startServe();
    await launch();
    await setUp?.(shared);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.host?.stop();
  });
  return shared;
}

// A maker of empty data folders named after `label`, all removed after the file's tests.
export function dataFolders(label) {
  const folders = [];
  after(() => {
    for (const folder of folders)
      rmSync(folder, { recursive: true, force: true });
  });
  return () => {
    const folder = mkdtempSync(path.join(tmpdir(), `tikra-e2e-${label}-`));
    folders.push(folder);
    return folder;
  };
}
