// @vitest-environment node
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startWithLocale } from "../src/i18n";
import {
  NOTICE_MS,
  NOTICE_WITH_ACTION_MS,
  currentNotice,
  dismissNotice,
  runNoticeAction,
  runOperation,
  showNotice,
} from "../src/notices/notices.svelte";

const FALLBACK = "The action could not be completed.";

beforeAll(async () => {
  await startWithLocale("en");
});

afterEach(() => {
  dismissNotice();
  vi.useRealTimers();
});

describe("showNotice", () => {
  it.each([
    ["without an action", undefined, NOTICE_MS],
    [
      "with an action",
      { label: "Undo", handler: () => undefined },
      NOTICE_WITH_ACTION_MS,
    ],
  ])("keeps a notice %s for its time, then hides it", (_, action, lasts) => {
    vi.useFakeTimers();
    showNotice("Saved.", { action });
    vi.advanceTimersByTime(lasts - 1);
    expect(currentNotice()?.message).toBe("Saved.");
    vi.advanceTimersByTime(1);
    expect(currentNotice()).toBeNull();
  });

  it("replaces the current notice and restarts the time for the new one", () => {
    vi.useFakeTimers();
    showNotice("First.", { type: "info" });
    vi.advanceTimersByTime(NOTICE_MS - 100);
    showNotice("Second.", { type: "error" });
    vi.advanceTimersByTime(NOTICE_MS - 1);
    expect(currentNotice()).toMatchObject({
      message: "Second.",
      type: "error",
    });
    vi.advanceTimersByTime(1);
    expect(currentNotice()).toBeNull();
  });

  it("defaults to a success notice", () => {
    showNotice("Done.");
    expect(currentNotice()?.type).toBe("success");
  });
});

describe("the notice's action", () => {
  it("closes the notice and runs the handler once", async () => {
    const handler = vi.fn();
    showNotice("Deleted.", { action: { label: "Undo", handler } });
    await runNoticeAction();
    expect(handler).toHaveBeenCalledTimes(1);
    expect(currentNotice()).toBeNull();
  });

  it.each([
    [
      "an error with a message",
      new Error("Restore failed."),
      "Restore failed.",
    ],
    [
      "a core refusal",
      { error: "errors.x", message: "Not allowed." },
      "Not allowed.",
    ],
    ["a bare code", "folderMissing", FALLBACK],
  ])(
    "turns %s thrown by the handler into an error notice",
    async (_, thrown, text) => {
      showNotice("Deleted.", {
        action: {
          label: "Undo",
          handler: async () => {
            throw thrown;
          },
        },
      });
      await runNoticeAction();
      expect(currentNotice()).toMatchObject({ type: "error", message: text });
    },
  );
});

describe("runOperation", () => {
  it.each([
    [
      { key: "app.notices.unusedActivitiesRemoved", params: { count: 1 } },
      "Removed 1 unused activity.",
      "success",
    ],
    [
      { key: "app.notices.unusedActivitiesRemoved", params: { count: 2 } },
      "Removed 2 unused activities.",
      "success",
    ],
    [
      {
        key: "entries.notices.batchDeleted",
        params: { count: 3 },
        then: [{ key: "entries.notices.skipped", params: { count: 1 } }],
      },
      "3 entries deleted. 1 invoiced entry skipped.",
      "success",
    ],
    [
      {
        key: "weekCalendar.fit.done",
        params: { details: "1 invoiced and unchanged" },
        type: "info",
      },
      "Fitted in: 1 invoiced and unchanged.",
      "info",
    ],
  ])(
    "shows the answer's notice %j in the interface language as %j (%s) and returns the answer",
    async (notice, shown, type) => {
      const answer = { notice };
      await expect(runOperation(Promise.resolve(answer))).resolves.toBe(answer);
      expect(currentNotice()).toMatchObject({ type, message: shown });
    },
  );

  it.each([
    [
      "an answer without a notice",
      { selectedProjectId: "p1" },
      "Selected.",
      "Selected.",
    ],
    [
      "an answer with its own notice",
      { notice: { key: "app.notices.projectUpdated", params: {} } },
      "Ignored.",
      "Project saved.",
    ],
  ])(
    "with successText and %s shows %s",
    async (_, answer, successText, shown) => {
      await runOperation(async () => answer, { successText });
      expect(currentNotice()?.message).toBe(shown);
    },
  );

  it("shows nothing for an answer without a notice and no successText", async () => {
    showNotice("Earlier.");
    await runOperation(Promise.resolve(null));
    expect(currentNotice()?.message).toBe("Earlier.");
  });

  it.each([
    [
      "a core refusal shows its localised message",
      {
        error: "errors.projectRequired",
        params: {},
        message: "Please select a project first.",
      },
      "Please select a project first.",
    ],
    [
      "a bridge text shows the general sentence",
      "Unknown command: x",
      FALLBACK,
    ],
    [
      "an internal error shows the general sentence",
      { error: "internalError" },
      FALLBACK,
    ],
    [
      "an empty message shows the general sentence",
      { error: "e", message: " " },
      FALLBACK,
    ],
  ])("on refusal: %s and resolves undefined", async (_, refusal, shown) => {
    await expect(
      runOperation(Promise.reject(refusal)),
    ).resolves.toBeUndefined();
    expect(currentNotice()).toMatchObject({ type: "error", message: shown });
  });

  it("catches a call that throws before it returns a promise", async () => {
    const result = await runOperation(() => {
      throw { message: "Invalid." };
    });
    expect(result).toBeUndefined();
    expect(currentNotice()).toMatchObject({
      type: "error",
      message: "Invalid.",
    });
  });
});
