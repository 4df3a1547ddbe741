// The invoice document's commands (host/commands/invoice_document_commands.h): the display list
// the preview draws (the PDF is drawn from the same list), the PDF as a download, and printing.
import type { DownloadAnswer } from "./api";
import { invoke } from "./client";

export type Rgb = [number, number, number];

export type DocumentItem =
  | {
      kind: "text";
      x: number;
      y: number;
      size: number;
      bold: boolean;
      colour: Rgb;
      spacing: number;
      text: string;
    }
  | {
      kind: "rule";
      x1: number;
      x2: number;
      y: number;
      width: number;
      colour: Rgb;
    }
  | {
      kind: "picture";
      x: number;
      y: number;
      width: number;
      height: number;
      dataUrl: string;
    };

// Positions in points from the top left of the page.
export interface InvoiceDocument {
  width: number;
  height: number;
  pages: DocumentItem[][];
}

export interface InvoiceDocumentAnswer {
  fileName: string;
  // Whether the document names an IBAN (a PDF without one cannot be paid).
  hasIban: boolean;
  document: InvoiceDocument;
}

export function invoiceDocument(
  invoiceId: string,
): Promise<InvoiceDocumentAnswer> {
  return invoke<InvoiceDocumentAnswer>("invoice_document", { invoiceId });
}

// The invoice the project's open time would give (or the given entries of it), unsaved.
export function invoiceDraftDocument(
  projectId: string,
  entryIds?: string[],
): Promise<InvoiceDocumentAnswer> {
  return invoke<InvoiceDocumentAnswer>("invoice_draft_document", {
    projectId,
    ...(entryIds ? { entryIds } : {}),
  });
}

export function invoicePdfDownload(invoiceId: string): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("invoice_pdf_download", { invoiceId });
}

// The window opens the PDF in the user's viewer and answers where it put it; serve mode hands
// the PDF over for the browser to open and print.
export function invoicePrint(invoiceId: string): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("invoice_print", { invoiceId });
}
