// What the panel shows for each of the project's invoices and what it offers: the status
// badge, the line that says why an invoice can no longer be deleted (none when it is merely not
// the latest one: deleting goes newest first), and which actions apply. Kept out of the
// component so it can be read as a table.
import type {
  DiscardBlocker,
  InvoiceBlocker,
  InvoiceRow,
} from "../bridge/invoicing_api";

export interface RowOffer {
  statusKey: string;
  lockKey: string | null;
  markSent: boolean;
  cancel: boolean;
  discard: boolean;
}

const lockKeys: Record<DiscardBlocker, string | null> = {
  notLatest: null,
  sent: "invoice.lock.sent",
  paid: "invoice.lock.paid",
  reminder: "invoice.lock.reminder",
};

export function rowOffer(row: InvoiceRow): RowOffer {
  return {
    statusKey: `invoice.status.${row.status}`,
    lockKey: row.discardBlocker ? lockKeys[row.discardBlocker] : null,
    markSent: row.canMarkSent,
    cancel: row.canCancel,
    discard: row.discardBlocker === null,
  };
}

export function blockerKey(blocker: InvoiceBlocker | null): string | null {
  return blocker ? `invoice.blockers.${blocker}` : null;
}
