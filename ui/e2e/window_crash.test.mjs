// The real window under a virtual display, when the process that renders its page crashes: the
// window reloads the page once, which shows the stored data and says what happened; a second
// crash within the minute shows the crash screen instead. The crashes are real ones: the
// self-check's drill ends the page's web process as a crash would, and reports each page that
// stood afterwards.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const german = localeTable("de", "app");
const PROJECT = "Bleibt nach dem Absturz";

const shared = useBrowser();
const dataDir = dataFolders("window-crash")();

// Runs the window with the crash drill; resolves with its exit status and what it printed.
function runWindow(out) {
  return new Promise((resolve) => {
    execFile(
      "timeout",
      [
        "150",
        "xvfb-run",
        "-a",
        "-s",
        "-screen 0 1920x1080x24",
        "dbus-run-session",
        "--",
        process.env.TIKRA_BIN,
        "--data-dir",
        dataDir,
        "--self-check",
        out,
        "--self-check-crashes",
        "2",
      ],
      { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: "1" } },
      (error, stdout, stderr) =>
        resolve({ status: error ? (error.code ?? error.signal) : 0, stderr }),
    );
  });
}

test("a crashed page reloads once with the data and says so; a second crash shows the crash screen", async () => {
  await visitHost(shared.browser, dataDir, async (page) => {
    await invoke(page, "project_add", { name: PROJECT });
  });

  const out = mkdtempSync(path.join(tmpdir(), "tikra-window-crash-"));
  try {
    const { status, stderr } = await runWindow(out);
    const reportFile = path.join(out, "report.json");
    assert.ok(existsSync(reportFile), `no report; exit ${status}\n${stderr}`);
    const report = JSON.parse(readFileSync(reportFile, "utf8"));
    if (existsSync(path.join(out, "screenshot.png"))) {
      copyFileSync(
        path.join(out, "screenshot.png"),
        outputPath("window-crash-screen.png"),
      );
    }
    assert.equal(status, 0, `${JSON.stringify(report)}\n${stderr}`);
    assert.equal(report.crashesAnswered, 2);

    const [first, reloaded, repeated] = report.stages;
    assert.equal(typeof first.appVersion, "string");
    assert.match(first.text, new RegExp(PROJECT));

    // Reloaded: the main view again, with the stored project, the notice, and an ordinary address.
    assert.equal(reloaded.appVersion, first.appVersion);
    assert.match(reloaded.text, new RegExp(PROJECT));
    assert.ok(
      reloaded.notices.includes(german.notices.pageRecovered),
      JSON.stringify(reloaded.notices),
    );
    assert.equal(reloaded.href, "app://tikranext/index.html");

    // The second crash within the minute: the crash screen, not the app.
    assert.equal(repeated.title, german.pageCrash.title);
    assert.equal(repeated.appVersion, null);
    assert.match(repeated.href, /after-crash=repeated/);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
});
