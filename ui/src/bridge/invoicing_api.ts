// The invoicing commands (host/commands/invoicing_commands.h): the invoice panel of a project,
// the preview record, creating, marking as sent, cancelling and discarding. Changes answer the
// invoice record and the notice the main view shows; refusals reject with the core's error
// value ({error: "errors.*", params, message}).
import { invoke } from "./client";
import type { Notice } from "./masterdata_api";

export type InvoiceBlocker =
  | "selectProject"
  | "company"
  | "bank"
  | "customer"
  | "customerSetup"
  | "rate"
  | "entries";

export type InvoiceStatus = "canceled" | "paid" | "sent" | "issued";
export type DiscardBlocker = "notLatest" | "sent" | "paid" | "reminder";

export interface InvoiceRow {
  id: string;
  number: string;
  issueDate: number;
  grossTotal: number;
  status: InvoiceStatus;
  discardBlocker: DiscardBlocker | null;
  canMarkSent: boolean;
  canCancel: boolean;
}

export interface InvoicePanelView {
  projectId: string | null;
  customerName?: string | null;
  hourlyRate?: number;
  openBillableMs?: number;
  billedMs?: number;
  netTotal?: number;
  grossTotal?: number;
  showGross?: boolean;
  nonBillableOpenMs?: number;
  blocker: InvoiceBlocker | null;
  canPreview: boolean;
  canCreate: boolean;
  invoices: InvoiceRow[];
}

// The stored record; only what the page reads is typed.
export interface InvoiceRecord {
  id: string;
  number: string;
  projectId: string;
  status: "issued" | "canceled" | "draft";
  entryIds: string[];
  grossTotal: number;
  [member: string]: unknown;
}

export interface InvoiceChange {
  invoice: InvoiceRecord;
  notice: Notice;
}

export function invoicePanel(
  projectId: string | null,
  entryIds?: string[],
): Promise<InvoicePanelView> {
  return invoke("invoice_panel", {
    ...(projectId ? { projectId } : {}),
    ...(entryIds ? { entryIds } : {}),
  });
}

export function invoicePreview(
  projectId: string,
  entryIds?: string[],
): Promise<{ invoice: InvoiceRecord }> {
  return invoke("invoice_preview", {
    projectId,
    ...(entryIds ? { entryIds } : {}),
  });
}

export function invoiceCreate(
  projectId: string,
  entryIds?: string[],
): Promise<InvoiceChange> {
  return invoke("invoice_create", {
    projectId,
    ...(entryIds ? { entryIds } : {}),
  });
}

export function invoiceMarkSent(id: string): Promise<InvoiceChange> {
  return invoke("invoice_mark_sent", { id });
}

export function invoiceCancel(id: string): Promise<InvoiceChange> {
  return invoke("invoice_cancel", { id });
}

export function invoiceDiscard(id: string): Promise<InvoiceChange> {
  return invoke("invoice_discard", { id, confirmedUnused: true });
}

export function invoicesList(projectId: string): Promise<InvoiceRecord[]> {
  return invoke("invoices_list", { projectId });
}
