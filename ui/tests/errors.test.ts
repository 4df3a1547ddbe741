// @vitest-environment node
import { describe, expect, it } from "vitest";
import { errorCode } from "../src/bridge/errors";

const BACKUP_CODES = ["folderInvalid", "folderMissing", "readFailed"] as const;

describe("errorCode", () => {
  it.each([
    ["a known bare code", "folderMissing", "folderMissing"],
    [
      "a known code in `error`",
      { error: "readFailed", message: "x" },
      "readFailed",
    ],
    ["a known code in `code`", { code: "folderInvalid" }, "folderInvalid"],
    [
      "`error` wins over `code`",
      { error: "nope", code: "folderMissing" },
      "failed",
    ],
    [
      "an English bridge text",
      "missing argument `folder` for `backup_list`",
      "failed",
    ],
    ["an unknown code", "authFailed", "failed"],
    [
      "a core refusal",
      { error: "errors.notFound", params: {}, message: "Nicht gefunden" },
      "failed",
    ],
    ["an object without error or code", { message: "folderMissing" }, "failed"],
    ["a number", 404, "failed"],
    ["null", null, "failed"],
    ["a non-string `error`", { error: 3 }, "failed"],
    ["a name inherited from Object", "toString", "failed"],
  ])("%s", (_case, value, expected) => {
    expect(errorCode(value, BACKUP_CODES, "failed")).toBe(expected);
  });
});
