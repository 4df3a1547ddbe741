// The invoice changes the panel and the overview offer, each after its confirmation: marking as
// sent, cancelling and deleting. Each resolves with the changed record, or undefined when the
// user declined or the core refused (its text then shows as an error notice).
import {
  invoiceCancel,
  invoiceDiscard,
  invoiceMarkSent,
  type InvoiceChange,
  type InvoiceRecord,
} from "../bridge/invoicing_api";
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { runOperation } from "../notices/notices.svelte";
import { ownChange } from "../state/follow_changes";
import type { Change } from "../state/state_change";

// An invoice's change touches the invoices, the entries it locks or releases and the number
// range.
const invoicesChanged: Change = {
  changed: ["invoices", "entries", "company"],
};

export async function runInvoiceChange(
  run: () => Promise<InvoiceChange>,
): Promise<InvoiceRecord | undefined> {
  const answer = await ownChange(() => runOperation(run), invoicesChanged);
  return answer?.invoice;
}

interface Numbered {
  id: string;
  number: string;
}

export async function markSent(row: Numbered) {
  const agreed = await confirmAction({
    title: t("invoice.actions.markSent"),
    message: t("invoice.confirm.markSentMessage", { number: row.number }),
    confirmLabel: t("invoice.actions.markSent"),
  });
  return agreed ? runInvoiceChange(() => invoiceMarkSent(row.id)) : undefined;
}

export async function cancelInvoice(row: Numbered) {
  const agreed = await confirmAction({
    title: t("invoice.actions.cancel"),
    message: t("invoice.confirm.cancelMessage", { number: row.number }),
    confirmLabel: t("invoice.actions.cancel"),
    tone: "danger",
  });
  return agreed ? runInvoiceChange(() => invoiceCancel(row.id)) : undefined;
}

export async function discardInvoice(row: Numbered) {
  const agreed = await confirmAction({
    title: t("invoice.actions.delete"),
    message: t("invoice.confirm.deleteMessage", { number: row.number }),
    confirmLabel: t("invoice.actions.delete"),
    tone: "danger",
  });
  return agreed ? runInvoiceChange(() => invoiceDiscard(row.id)) : undefined;
}
