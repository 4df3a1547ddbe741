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
  document: InvoiceDocument;
}


export function invoiceDocument(
  invoiceId: string,
): Promise<InvoiceDocumentAnswer> {
  return invoke<InvoiceDocumentAnswer>("invoice_document", { invoiceId });
}

export function invoicePdfDownload(invoiceId: string): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("invoice_pdf_download", { invoiceId });
}

// The window opens the PDF in the user's viewer and answers where it put it; serve mode hands
// the PDF over for the browser to open and print.
export function invoicePrint(invoiceId: string): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("invoice_print", { invoiceId });
}
