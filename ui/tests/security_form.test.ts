import { describe, expect, it } from "vitest";
import {
  encryptionGuide,
  encryptionRefusal,
  securityForm,
  type SecurityFormInput,
} from "../src/settings/sections/security_form";

const blank: SecurityFormInput = {
  hasPassword: false,
  encryption: false,
  current: "",
  password: "",
  repeat: "",
};

describe("security form", () => {
  it.each<[string, Partial<SecurityFormInput>, string | null, boolean]>([
    ["nothing typed yet", {}, null, false],
    [
      "three characters",
      { password: "abc", repeat: "abc" },
      "minLength 4",
      false,
    ],
    [
      "four matching characters",
      { password: "abcd", repeat: "abcd" },
      null,
      true,
    ],
    [
      "entries that differ",
      { password: "abcd", repeat: "abce" },
      "mismatch",
      false,
    ],
    ["repeat not typed yet", { password: "abcd" }, null, false],
    [
      "seven while encrypted",
      {
        encryption: true,
        hasPassword: true,
        current: "x",
        password: "seven77",
        repeat: "seven77",
      },
      "minLength 8",
      false,
    ],
    [
      "eight while encrypted",
      {
        encryption: true,
        hasPassword: true,
        current: "x",
        password: "eight888",
        repeat: "eight888",
      },
      null,
      true,
    ],
    [
      "a change without the current password",
      { hasPassword: true, password: "abcd", repeat: "abcd" },
      null,
      false,
    ],
    [
      "emoji count as the host counts them",
      { password: "🔐🔐", repeat: "🔐🔐" },
      null,
      true,
    ],
  ])("%s", (_name, input, line, canSet) => {
    const form = securityForm({ ...blank, ...input });
    const shown = form.line
      ? [form.line.key.split(".").pop(), form.line.params?.min]
          .filter((part) => part !== undefined)
          .join(" ")
      : null;
    expect(shown).toBe(line);
    expect(form.canSetPassword).toBe(canSet);
  });

  it("needs the current password for the actions that prove it", () => {
    expect(securityForm({ ...blank, hasPassword: true }).canUseCurrent).toBe(
      false,
    );
    expect(
      securityForm({ ...blank, hasPassword: true, current: "1234" })
        .canUseCurrent,
    ).toBe(true);
    expect(securityForm({ ...blank, current: "1234" }).canUseCurrent).toBe(
      false,
    );
  });

  it("refuses encryption below eight characters before asking", () => {
    expect(encryptionRefusal("seven77")).toEqual({
      key: "settings.security.encryptTooShort",
      params: { min: 8 },
    });
    expect(encryptionRefusal("eight888")).toBeNull();
    expect(encryptionGuide(true)).toBe("settings.security.guideWithPassword");
    expect(encryptionGuide(false)).toBe(
      "settings.security.guideWithoutPassword",
    );
  });
});
