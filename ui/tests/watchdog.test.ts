// @vitest-environment node
/// <reference types="node" />
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { JSDOM } from "jsdom";
import { describe, expect, it } from "vitest";

const START_PAGE = readFileSync(resolve(__dirname, "../index.html"), "utf8");

// Runs the start page's own inline watchdog in a fresh document, with a clock the test moves
// by hand and a switch for the browser's online state.
function startPage(lang = "de") {
  const timers: Array<{ at: number; run: () => void }> = [];
  let now = 0;
  let online = true;
  const dom = new JSDOM(
    START_PAGE.replace('<html lang="de">', `<html lang="${lang}">`),
    {
      runScripts: "dangerously",
      url: "http://127.0.0.1/",
      beforeParse(window) {
        window.setTimeout = ((run: () => void, delay = 0) => {
          timers.push({ at: now + delay, run });
          return timers.length;
        }) as typeof window.setTimeout;
        window.clearTimeout = ((handle: number) => {
          if (timers[handle - 1]) timers[handle - 1].run = () => {};
        }) as typeof window.clearTimeout;
        Object.defineProperty(window.navigator, "onLine", {
          get: () => online,
        });
      },
    },
  );
  const { window } = dom;
  const byId = (id: string) => window.document.getElementById(id);
  return {
    window,
    advance(ms: number) {
      now += ms;
      for (const timer of timers.filter((t) => t.at <= now)) {
        timers.splice(timers.indexOf(timer), 1);
        timer.run();
      }
    },
    goOffline: () => (online = false),
    crash(message: string) {
      window.dispatchEvent(
        new window.ErrorEvent("error", {
          message,
          error: new window.Error(message),
        }),
      );
    },
    reject(reason: unknown) {
      const event = new window.Event("unhandledrejection");
      Object.assign(event, { reason });
      window.dispatchEvent(event);
    },
    failScript(src: string) {
      const script = window.document.createElement("script");
      script.setAttribute("src", src);
      script.type = "text/plain";
      window.document.head.append(script);
      script.dispatchEvent(new window.Event("error"));
    },
    shown() {
      const message = byId("boot-message")!;
      return message.hidden
        ? null
        : {
            kind: byId("boot-splash")!.getAttribute("data-boot-message"),
            title: byId("boot-title")!.textContent,
            detail: byId("boot-detail")!.textContent,
          };
    },
    byId,
  };
}

describe("start page watchdog", () => {
  it("shows the timeout after 30 s, lets a crash replace it, and keeps the crash", () => {
    const page = startPage();
    page.advance(29999);
    expect(page.shown()).toBeNull();
    page.advance(1);
    expect(page.shown()).toEqual({
      kind: "timeout",
      title: "Das Laden dauert ungewöhnlich lange",
      detail: "",
    });
    page.crash("boom");
    expect(page.shown()).toEqual({
      kind: "crash",
      title: "Die App konnte nicht gestartet werden",
      detail: "boom",
    });
    page.failScript("http://127.0.0.1/assets/late.js");
    expect(page.shown()?.kind).toBe("crash");
  });

  it("keeps a crash when the timeout comes later", () => {
    const page = startPage("en");
    page.crash("boom");
    page.advance(30000);
    expect(page.shown()).toEqual({
      kind: "crash",
      title: "The app could not be started",
      detail: "boom",
    });
    expect(page.byId("boot-reload")!.textContent).toBe("Reload");
  });

  it.each([
    [
      "a script file that fails",
      (p: Page) => p.failScript("/assets/index-x.js"),
      "files",
      "http://127.0.0.1/assets/index-x.js",
    ],
    [
      "a rejected dynamic import",
      (p: Page) =>
        p.reject(
          new TypeError("Failed to fetch dynamically imported module: /a.js"),
        ),
      "files",
      "Failed to fetch dynamically imported module: /a.js",
    ],
    [
      "any other rejection",
      (p: Page) => p.reject({ error: "internalError" }),
      "crash",
      '{"error":"internalError"}',
    ],
    [
      "a failed lazy load",
      (p: Page) => p.window.__tikraNextBootFailed!("files", "/assets/view.js"),
      "files",
      "/assets/view.js",
    ],
  ])("%s shows the matching message", (_case, act, kind, detail) => {
    const page = startPage("en");
    act(page);
    expect(page.shown()).toMatchObject({ kind, detail });
  });

  it("shows offline instead of any message while the browser is offline", () => {
    const page = startPage("en");
    page.goOffline();
    page.crash("boom");
    expect(page.shown()).toEqual({
      kind: "offline",
      title: "No internet connection",
      detail: "boom",
    });
  });

  it("inserts details as text, never as markup", () => {
    const page = startPage();
    page.crash('<img src="x" onerror="alert(1)">');
    expect(page.byId("boot-detail")!.textContent).toBe(
      '<img src="x" onerror="alert(1)">',
    );
    expect(page.byId("boot-detail")!.children).toHaveLength(0);
  });

  it("on readiness reveals the app, removes the splash 400 ms later and stops watching", () => {
    const page = startPage();
    const root = page.window.document.documentElement;
    expect(page.byId("app")!.hasAttribute("inert")).toBe(true);
    page.advance(29800);
    page.window.__tikraNextBootDone!();
    expect(root.classList.contains("app-ready")).toBe(true);
    expect(page.byId("app")!.hasAttribute("inert")).toBe(false);
    page.advance(399);
    expect(page.byId("boot-splash")).not.toBeNull();
    page.crash("after start");
    expect(page.shown()).toBeNull();
    page.advance(1);
    expect(page.byId("boot-splash")).toBeNull();
  });
});

type Page = ReturnType<typeof startPage>;
