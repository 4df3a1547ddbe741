// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { StateSummary } from "../src/bridge/api";
import type { Company } from "../src/bridge/masterdata_api";
import {
  companyChanges,
  draftFrom,
  finishingSwitches,
  needsWelcome,
} from "../src/welcome/welcome_rules";

const fresh: StateSummary = {
  workspace: { id: "ws_default", name: "", type: "self_managed" },
  counts: { projects: 0, entries: 0, customers: 0, invoices: 0 },
  onboardingCompleted: false,
  degraded: false,
  persistFailed: false,
};

const company: Company = {
  name: "",
  logo: "",
  address: "",
  vatId: "",
  email: "",
  phone: "",
  iban: "",
  bic: "",
  bank: "",
  smallBusiness: false,
  vatRate: 19,
  invoiceNumberPrefix: "",
  nextInvoiceNumber: 1,
  paymentTermDays: 14,
  roundingMode: "nearest",
  invoiceInlineItemLimit: 8,
  currency: "EUR",
};

describe("the welcome wizard's rules", () => {
  it.each([
    ["a workspace nobody used", fresh, company, true],
    [
      "onboarding done",
      { ...fresh, onboardingCompleted: true },
      company,
      false,
    ],
    [
      "one customer",
      { ...fresh, counts: { ...fresh.counts, customers: 1 } },
      company,
      false,
    ],
    [
      "one invoice",
      { ...fresh, counts: { ...fresh.counts, invoices: 1 } },
      company,
      false,
    ],
    ["a company name", fresh, { ...company, name: "Studio" }, false],
    ["a company address", fresh, { ...company, address: "Main St 1" }, false],
    ["only blanks as name", fresh, { ...company, name: "  " }, true],
  ])("opens for %s: %s", (_, summary, shownCompany, opens) => {
    expect(needsWelcome(summary, shownCompany)).toBe(opens);
  });

  it("stores no VAT for a small business and lets chosen switches win over the defaults", () => {
    const draft = {
      ...draftFrom(company, [
        { id: "tikranext.dunning", name: "", description: "", enabled: false },
      ]),
      smallBusiness: true,
      vatRate: 7,
    };
    draft.plugins["tikranext.dunning"] = true;
    expect(companyChanges(draft).vatRate).toBe(0);
    expect(companyChanges({ ...draft, smallBusiness: false }).vatRate).toBe(7);
    expect(finishingSwitches(draft)).toEqual({
      "tikranext.consistency-check": true,
      "tikranext.smallBusiness": true,
      "tikranext.expenses": false,
      "tikranext.e-invoice": false,
      "tikranext.dunning": true,
    });
  });
});
