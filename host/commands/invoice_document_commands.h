// The invoice document's commands: the preview, the PDF download and printing. Each lays out the
// stored invoice with the current company's bank details where set (invoicing::documentCompany,
// the one place that decides which account an invoice's documents name).
//   invoice_document {invoiceId} → {fileName, hasIban, document} (serial queue)
//     `document`: the display list the PDF is drawn from (core/invoice_document/display_list.h),
//     which the page draws as the preview; `hasIban`: whether the document names an IBAN.
//   invoice_draft_document {projectId, entryIds?} → the same for the invoice the project's open
//     time would give (marked as a preview; nothing stored, no number used); the refusals of
//     invoice_preview.
//   invoice_pdf_download {invoiceId} → offered as every download is (host/downloads/offered_file.h)
//   invoice_print {invoiceId} → window: {path} of the file opened in the PDF viewer (see
//     open_pdf_for_printing); serve mode: {fileName, mediaType, contentBase64} for the browser to
//     open and print, as the host's viewer would be on another user's screen.
//   open_pdf_for_printing {fileName, contentBase64} → null; errors invalidPdf, writeFailed,
//     openFailed (host/printing/print_folder.h)
// Errors: invoiceNotFound; pdfFailed when the document cannot be made (a font missing).
#pragma once

#include <optional>

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/downloads/offered_file.h"
#include "host/printing/print_folder.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

// `printFolder`: where the window prints; none in serve mode.
void registerInvoiceDocumentCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                     plugins::HookBus& hooks, host::Downloads downloads,
                                     std::optional<host::PrintFolder> printFolder,
                                     Clock now = systemClock);

}  // namespace tikra::commands
