// @vitest-environment node
import { describe, expect, it } from "vitest";
import { startupFailure } from "../src/startup/failure";

describe("startupFailure", () => {
  it.each([
    [
      "damaged data",
      { error: "storage-corrupt", key: "current", message: "bad JSON" },
      { kind: "damaged", key: "current", message: "bad JSON" },
    ],
    [
      "a database this build cannot open",
      { error: "storage-incompatible", code: "TN-DATA-01", message: "newer" },
      { kind: "incompatible", code: "TN-DATA-01", message: "newer" },
    ],
    [
      "an unavailable database",
      { error: "storage-unavailable", message: "disk I/O error" },
      { kind: "unavailable", message: "disk I/O error" },
    ],
    [
      "a locked app: the lock screen",
      { error: "storage-encrypted" },
      { kind: "locked" },
    ],
    [
      "a lost bridge",
      "sessionLost",
      { kind: "unavailable", message: "sessionLost" },
    ],
    [
      "an odd shape",
      { error: 5 },
      { kind: "unavailable", message: '{"error":5}' },
    ],
  ])("sends %s to its screen", (_, error, expected) => {
    expect(startupFailure(error)).toEqual(expected);
  });

  it("never takes a key or message that is not text", () => {
    expect(
      startupFailure({ error: "storage-corrupt", key: { path: "/" } }),
    ).toEqual({ kind: "damaged", key: "", message: "" });
  });
});
