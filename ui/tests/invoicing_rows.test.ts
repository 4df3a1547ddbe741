// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { InvoiceRow } from "../src/bridge/invoicing_api";
import {
  blockerAction,
  blockerKey,
  overviewOrder,
  rowOffer,
  selectedRow,
} from "../src/invoicing/invoice_rows";

const row = (over: Partial<InvoiceRow>): InvoiceRow => ({
  id: "invoice-1",
  number: "0001",
  projectId: "p",
  projectName: "Website",
  customerName: null,
  issueDate: 0,
  createdAt: 0,
  grossTotal: 119,
  status: "issued",
  discardBlocker: null,
  canMarkSent: true,
  canCancel: true,
  ...over,
});

describe("what an invoice row offers", () => {
  it.each([
    {
      name: "the latest unused invoice can be deleted",
      given: {},
      lockKey: null,
      markSent: true,
      cancel: true,
      discard: true,
    },
    {
      name: "an older one says nothing about deleting and offers none",
      given: { discardBlocker: "notLatest" as const },
      lockKey: null,
      markSent: true,
      cancel: true,
      discard: false,
    },
    {
      name: "a sent one says why",
      given: {
        status: "sent" as const,
        discardBlocker: "sent" as const,
        canMarkSent: false,
      },
      lockKey: "invoice.lock.sent",
      markSent: false,
      cancel: true,
      discard: false,
    },
    {
      name: "a paid one",
      given: { status: "paid" as const, discardBlocker: "paid" as const },
      lockKey: "invoice.lock.paid",
      markSent: true,
      cancel: true,
      discard: false,
    },
    {
      name: "a reminded one",
      given: { discardBlocker: "reminder" as const },
      lockKey: "invoice.lock.reminder",
      markSent: true,
      cancel: true,
      discard: false,
    },
    {
      name: "a cancelled latest one can still be deleted, not cancelled again",
      given: { status: "canceled" as const, canCancel: false },
      lockKey: null,
      markSent: true,
      cancel: false,
      discard: true,
    },
  ])("$name", ({ given, lockKey, markSent, cancel, discard }) => {
    const offer = rowOffer(row(given));
    expect(offer).toEqual({
      statusKey: `invoice.status.${given.status ?? "issued"}`,
      lockKey,
      markSent,
      cancel,
      discard,
    });
  });

  it("names the blocker's text", () => {
    expect(blockerKey("bank")).toBe("invoice.blockers.bank");
    expect(blockerKey(null)).toBeNull();
  });
});

describe("what a blocker offers to mend it", () => {
  it.each([
    ["selectProject", null],
    ["company", { kind: "settings", section: "company" }],
    ["bank", { kind: "settings", section: "invoice" }],
    ["customer", { kind: "editProject" }],
    ["customerSetup", { kind: "settings", section: "customers" }],
    ["rate", { kind: "editProject" }],
    ["entries", null],
    [null, null],
  ] as const)("%s", (blocker, action) => {
    expect(blockerAction(blocker)).toEqual(action);
  });
});

describe("the overview's order and selection", () => {
  const day = 86400000;
  const rows = [
    row({ id: "a", number: "RE-9", issueDate: 5 * day }),
    row({ id: "b", number: "RE-10", issueDate: 5 * day }),
    row({ id: "c", number: "RE-11", issueDate: 0, createdAt: 7 * day }),
    row({ id: "d", number: "RE-2", issueDate: 6 * day }),
    row({ id: "e", number: "X-100", issueDate: 1 * day }),
  ];

  it("puts the newest date first, then the higher number by its digits", () => {
    expect(overviewOrder(rows).map((r) => r.number)).toEqual([
      "RE-11",
      "RE-2",
      "RE-10",
      "RE-9",
      "X-100",
    ]);
  });

  it.each([
    ["the remembered row while it is listed", "d", "d"],
    ["the first row once it is gone", "gone", "a"],
    ["the first row without one", null, "a"],
  ])("selects %s", (_, remembered, id) => {
    expect(selectedRow(rows, remembered)?.id).toBe(id);
  });

  it("selects nothing in an empty list", () => {
    expect(selectedRow([], "a")).toBeNull();
  });
});
