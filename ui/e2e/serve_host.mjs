// Starts the real host in serve mode on a fresh data folder and Debian's Chromium to talk to
// it. The host binary comes from $TIKRA_BIN; without it the end-to-end tests cannot say
// anything, so they fail rather than skip.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const ADDRESS_LINE =
  /^TikraNext serves on (http:\/\/127\.0\.0\.1:(\d+)\/)\?token=(\S+)$/;
const START_TIMEOUT_MS = 20000;

function hostBinary() {
  const binary = process.env.TIKRA_BIN;
  if (!binary) {
    throw new Error(
      "TIKRA_BIN is not set: point it at the tikranext executable, e.g. " +
        "TIKRA_BIN=$PWD/build/dev/host/tikranext npm --prefix ui run e2e",
    );
  }
  return binary;
}

function waitForAddress(child, stderr) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      reject(
        new Error(
          `host printed no address within ${START_TIMEOUT_MS} ms\n${stderr()}`,
        ),
      );
    }, START_TIMEOUT_MS);
    createInterface({ input: child.stdout }).on("line", (line) => {
      const match = ADDRESS_LINE.exec(line.trim());
      if (!match) return;
      clearTimeout(timer);
      resolve({ origin: match[1], port: Number(match[2]), token: match[3] });
    });
    child.once("exit", (code, signal) => {
      clearTimeout(timer);
      reject(
        new Error(
          `host exited (${code ?? signal}) before serving\n${stderr()}`,
        ),
      );
    });
    child.once("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null)
    return Promise.resolve();
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill("SIGKILL"), 5000);
    child.once("exit", () => {
      clearTimeout(force);
      resolve();
    });
    child.kill("SIGTERM");
  });
}

// Through a shell that ignores SIGXFSZ before it becomes the host (exec keeps the process and
// the ignored signal): writes beyond a lowered file-size limit then fail as on a full disk,
// where the signal's default would end the process.
function hostCommand(args, ignoreFileSizeSignal) {
  if (!ignoreFileSizeSignal) return [hostBinary(), args];
  return ["sh", ["-c", 'trap "" XFSZ; exec "$0" "$@"', hostBinary(), ...args]];
}

// { origin, port, token, url, pid, stop() }: `url` is the address the host printed. A given
// `dataDir` is left in place when the host stops, so a test can start again on the same data.
// `env` adds to the host's environment.
export async function startServe({
  dataDir: given,
  env,
  ignoreFileSizeSignal = false,
} = {}) {
  const dataDir = given ?? mkdtempSync(path.join(tmpdir(), "tikra-e2e-"));
  const cleanUp = () => {
    if (!given) rmSync(dataDir, { recursive: true, force: true });
  };
  const [command, args] = hostCommand(
    ["--serve", "--data-dir", dataDir],
    ignoreFileSizeSignal,
  );
  const child = spawn(command, args, {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, ...env },
  });
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  try {
    const address = await waitForAddress(child, () => errors);
    return {
      ...address,
      url: `${address.origin}?token=${address.token}`,
      pid: child.pid,
      async stop() {
        await stopProcess(child);
        cleanUp();
      },
    };
  } catch (error) {
    await stopProcess(child);
    cleanUp();
    throw error;
  }
}

// `options` are Playwright's launch options, e.g. a proxy.
export function launchBrowser(options = {}) {
  return chromium.launch({
    ...options,
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// Where screenshots go: $TIKRA_TEST_OUTPUT, else test-output/ at the top of the repository.
export function outputPath(name) {
  const folder =
    process.env.TIKRA_TEST_OUTPUT ??
    fileURLToPath(new URL("../../test-output/", import.meta.url));
  mkdirSync(folder, { recursive: true });
  return path.join(folder, name);
}

// Console errors and uncaught page errors, so a test can require a clean start (a blocked
// inline script, for one, shows up here as a policy violation).
export function collectProblems(page) {
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(String(error)));
  return problems;
}

// A first start on an empty workspace greets with the welcome wizard; this skips it when it is
// shown. It waits for the workspace to be known first: the wizard appears together with it.
export async function skipWelcome(page) {
  await page.locator("[data-summary]").waitFor({ timeout: 15000 });
  const wizard = page.locator("[role=dialog]:has([data-welcome-step])");
  if ((await wizard.count()) === 0) return;
  await wizard.getByRole("button", { name: /überspringen|skip/i }).click();
  await wizard.waitFor({ state: "detached" });
}
