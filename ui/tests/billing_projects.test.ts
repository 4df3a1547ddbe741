// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { BillingProject } from "../src/bridge/invoicing_api";
import { billingList, changedRate } from "../src/invoicing/billing_projects";

const project = (over: Partial<BillingProject>): BillingProject => ({
  id: over.name ?? "p",
  name: "P",
  archived: false,
  hourlyRate: 80,
  customerName: null,
  customerAddressLine: null,
  openBillableMs: 0,
  invoiceCount: 0,
  ...over,
});

describe("the projects a billing-only workspace lists", () => {
  it("keeps archived ones only while they have open time or invoices, most open first", () => {
    const listed = billingList(
      [
        project({ name: "Zeta" }),
        project({ name: "alpha" }),
        project({ name: "Busy", openBillableMs: 3600000 }),
        project({ name: "Old", archived: true }),
        project({ name: "Old open", archived: true, openBillableMs: 60000 }),
        project({ name: "Old billed", archived: true, invoiceCount: 1 }),
      ],
      "en",
    );
    expect(listed.map((p) => p.name)).toEqual([
      "Busy",
      "Old open",
      "alpha",
      "Old billed",
      "Zeta",
    ]);
  });
});

describe("whether a typed rate is saved", () => {
  it.each([
    ["95,50", 80, 95.5],
    ["95.5", 80, 95.5],
    ["80", 80, null],
    ["80,0", 80, null],
    ["", 80, null],
    ["-5", 80, null],
    ["abc", 80, null],
  ])("%s over %d", (text, stored, expected) => {
    expect(changedRate(text, stored)).toBe(expected);
  });
});
