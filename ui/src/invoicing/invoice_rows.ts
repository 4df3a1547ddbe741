// What the invoice lists show for each invoice and what they offer: the status badge, the line
// that says why an invoice can no longer be deleted (none when it is merely not the latest one:
// deleting goes newest first), and which actions apply; what each blocker of the panel offers;
// the overview's order. Kept out of the components so it can be read as tables.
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

// What a blocker offers to mend it: the settings section to open, or the project editor (which
// is not offered while a timer runs, as the project may not change under it).
export type BlockerAction =
  { kind: "settings"; section: string } | { kind: "editProject" };

const blockerActions: Partial<Record<InvoiceBlocker, BlockerAction>> = {
  company: { kind: "settings", section: "company" },
  bank: { kind: "settings", section: "invoice" },
  customer: { kind: "editProject" },
  customerSetup: { kind: "settings", section: "customers" },
  rate: { kind: "editProject" },
};

export function blockerAction(
  blocker: InvoiceBlocker | null,
): BlockerAction | null {
  return blocker ? (blockerActions[blocker] ?? null) : null;
}

// The overview's order: invoice date (the creation time when there is none) newest first, then
// the number descending, comparing runs of digits as numbers ("RE-10" after "RE-9").
const numbers = new Intl.Collator("en", { numeric: true });

export function overviewOrder(rows: readonly InvoiceRow[]): InvoiceRow[] {
  const when = (row: InvoiceRow) => row.issueDate || row.createdAt;
  return [...rows].sort(
    (a, b) => when(b) - when(a) || numbers.compare(b.number, a.number),
  );
}

// The overview's selected invoice: the remembered one while it is listed, else the first row.
export function selectedRow(
  rows: readonly InvoiceRow[],
  remembered: string | null,
): InvoiceRow | null {
  return rows.find((row) => row.id === remembered) ?? rows[0] ?? null;
}
