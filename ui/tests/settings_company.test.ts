// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { Company } from "../src/bridge/masterdata_api";
import {
  companyChanges,
  formValues,
  invoiceRules,
  numberProblems,
  TAX_RULES,
} from "../src/settings/sections/company_values";
import {
  attemptQuality,
  firstSize,
  LogoValidationError,
  validateLogoFile,
  type LogoTools,
} from "../src/settings/sections/logo_file";

describe("the company sections' numbers", () => {
  const rules = { ...TAX_RULES, ...invoiceRules(7) };
  it.each([
    ["vatRate", "19", null],
    ["vatRate", "7,5", null],
    ["vatRate", "100", null],
    ["vatRate", "100,1", "vatRate"],
    ["vatRate", "", "vatRate"],
    ["nextInvoiceNumber", "7", null],
    ["nextInvoiceNumber", "6", "nextInvoiceNumber"],
    ["nextInvoiceNumber", "8.5", "nextInvoiceNumber"],
    ["paymentTermDays", "0", null],
    ["paymentTermDays", "-1", "paymentTermDays"],
    ["invoiceInlineItemLimit", "20", null],
    ["invoiceInlineItemLimit", "0", "invoiceInlineItemLimit"],
    ["invoiceInlineItemLimit", "21", "invoiceInlineItemLimit"],
  ])("%s %j", (member, text, broken) => {
    expect([...numberProblems({ [member]: text }, rules)]).toEqual(
      broken ? [broken] : [],
    );
  });

  it("keeps numbers as the text typed and sends them back as numbers", () => {
    const company = { vatId: "DE1", smallBusiness: false, vatRate: 7.5 };
    const values = formValues(
      company as unknown as Company,
      ["vatId", "smallBusiness", "vatRate"],
      ",",
    );
    expect(values).toEqual({
      vatId: "DE1",
      smallBusiness: false,
      vatRate: "7,5",
    });
    expect(
      companyChanges({ vatRate: "19,5", smallBusiness: true }, TAX_RULES),
    ).toEqual({ vatRate: 19.5, smallBusiness: true });
  });

  it("names the minimum of the number range, at least 1", () => {
    expect(invoiceRules(0).nextInvoiceNumber.min).toBe(1);
    expect(invoiceRules(12).nextInvoiceNumber.min).toBe(12);
  });
});

// Files of a given type and size; the content does not matter to the checks before reading.
function file(type: string, size: number): File {
  return { type, size, name: "logo" } as File;
}

const dataUrl = (type: string, bytes: number) =>
  `data:${type};base64,` + "A".repeat(Math.max(0, bytes - type.length - 13));

// Drawing cannot run without a browser; this stands in for the canvas and records each try.
function tools(read: string, encodedBytes: (width: number) => number) {
  const tries: { width: number; height: number; quality: number }[] = [];
  const used: LogoTools = {
    readDataUrl: async () => read,
    decode: async () => ({ width: 2000, height: 500, draw: "bitmap" }),
    encode: async (_image, size, type, quality) => {
      tries.push({ ...size, quality });
      return dataUrl(type, encodedBytes(size.width));
    },
  };
  return { used, tries };
}

async function refusal(promise: Promise<string>): Promise<string> {
  try {
    await promise;
    return "accepted";
  } catch (error) {
    return error instanceof LogoValidationError ? error.code : "other";
  }
}

describe("validateLogoFile", () => {
  it.each([
    ["a GIF", file("image/gif", 100), "invalidType"],
    ["an HTML file named .svg", file("text/html", 100), "invalidType"],
    ["a 50 MB SVG", file("image/svg+xml", 50 * 1024 * 1024), "inputTooLarge"],
    ["a file of 2 MiB + 1", file("image/png", 2097153), "inputTooLarge"],
    ["a file of unknown size", file("image/png", NaN), "inputTooLarge"],
  ])("refuses %s before reading it", async (_, given, code) => {
    const { used } = tools("never read", () => 0);
    used.readDataUrl = () => Promise.reject(new Error("read"));
    expect(await refusal(validateLogoFile(given, used))).toBe(code);
  });

  it("keeps a small file as it is, an SVG with a script included (it is only drawn as an image)", async () => {
    const svg =
      "data:image/svg+xml;base64," +
      btoa(
        '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>',
      );
    const { used, tries } = tools(svg, () => 0);
    expect(await validateLogoFile(file("image/svg+xml", 80), used)).toBe(svg);
    const png = dataUrl("image/png", 30000);
    expect(
      await validateLogoFile(
        file("image/png", 22000),
        tools(png, () => 0).used,
      ),
    ).toBe(png);
    expect(tries).toEqual([]);
  });

  it("refuses an SVG too large to keep, as it is never redrawn", async () => {
    const { used } = tools(dataUrl("image/svg+xml", 40000), () => 0);
    expect(
      await refusal(validateLogoFile(file("image/svg+xml", 30000), used)),
    ).toBe("tooLargeAfterResize");
  });

  it("draws a large image smaller, with falling quality, until it fits", async () => {
    const { used, tries } = tools(dataUrl("image/jpeg", 90000), (width) =>
      width > 400 ? 40000 : 20000,
    );
    const logo = await validateLogoFile(file("image/jpeg", 70000), used);
    expect(logo.startsWith("data:image/jpeg;base64,")).toBe(true);
    expect(tries).toEqual([
      { width: 640, height: 160, quality: 0.9 },
      { width: 512, height: 128, quality: attemptQuality(1) },
      { width: 410, height: 102, quality: attemptQuality(2) },
      { width: 328, height: 82, quality: attemptQuality(3) },
    ]);
  });

  it("gives up after eight tries, and reports what cannot be decoded", async () => {
    const { used, tries } = tools(dataUrl("image/png", 90000), () => 40000);
    expect(
      await refusal(validateLogoFile(file("image/png", 70000), used)),
    ).toBe("tooLargeAfterResize");
    expect(tries.map((t) => t.quality)).toEqual(
      [0.9, 0.84, 0.78, 0.72, 0.66, 0.6, 0.55, 0.55].map((q, i) =>
        i < 6 ? expect.closeTo(q, 10) : q,
      ),
    );
    used.decode = () => Promise.reject(new Error("not an image"));
    expect(
      await refusal(validateLogoFile(file("image/png", 70000), used)),
    ).toBe("processingFailed");
  });

  it("never enlarges a small image", () => {
    expect(firstSize({ width: 300, height: 100 })).toEqual({
      width: 300,
      height: 100,
    });
    expect(firstSize({ width: 100, height: 3000 })).toEqual({
      width: 21,
      height: 640,
    });
  });
});
