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
  projectId: string;
  projectName: string;
  customerName: string | null;
  issueDate: number;
  createdAt: number;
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
  openBillableCount?: number;
  openNonBillableCount?: number;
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

// A project as the invoicing view of a billing-only workspace lists it.
export interface BillingProject {
  id: string;
  name: string;
  archived: boolean;
  hourlyRate: number;
  customerName: string | null;
  customerAddressLine: string | null;
  openBillableMs: number;
  invoiceCount: number;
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

// The project and billable flag of each given entry, for handing a selection to invoicing.
export function invoiceHandOverRows(
  entryIds: string[],
): Promise<{ projectId: string; billable: boolean }[]> {
  return invoke("invoice_hand_over_rows", { entryIds });
}

export function invoicesOverview(): Promise<InvoiceRow[]> {
  return invoke("invoices_overview");
}

export function invoicingProjects(): Promise<BillingProject[]> {
  return invoke("invoicing_projects");
}

// The lowest running number `prefix` allows, and the number an invoice would get with `next`.
export function invoiceNumberPreview(
  prefix: string,
  next: number,
): Promise<{ min: number; number: string }> {
  return invoke("invoice_number_preview", { prefix, next });
}
