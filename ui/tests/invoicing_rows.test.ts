// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { InvoiceRow } from "../src/bridge/invoicing_api";
import { blockerKey, rowOffer } from "../src/invoicing/invoice_rows";

const row = (over: Partial<InvoiceRow>): InvoiceRow => ({
  id: "invoice-1",
  number: "0001",
  issueDate: 0,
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
