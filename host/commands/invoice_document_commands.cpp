/*
 * Lays out invoices for the page's preview, the PDF download and printing. A stored invoice, found
 * by id, or a draft from previewInvoice becomes DocumentInput through inputOf inside one tracker
 * read. layOut then makes the file name and the display list outside that read. pdfFile renders
 * the display list into PDF bytes, and a std::runtime_error from layout or rendering becomes the
 * code pdfFailed. The commands then return the display list, offer the PDF as a download, or hand
 * it to the print folder or back to the browser.
 */
#include "host/commands/invoice_document_commands.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/invoice_document/invoice_layout.h"
#include "core/invoice_document/pdf_render.h"
#include "core/invoicing/bank_overlay.h"
#include "core/invoicing/invoices.h"
#include "core/model/state_json.h"
#include "core/text/text_catalog.h"
#include "core/util/base64.h"

namespace tikra::commands {

using bridge::Call;
using bridge::CommandError;
using bridge::Json;

namespace {

constexpr const char* kPdfType = "application/pdf";

// One laid-out invoice: the download name, whether the company names an IBAN, and the display list
// that both the preview and the PDF are drawn from.
struct LaidOut {
  std::string fileName;
  bool hasIban = false;
  invoice_document::DisplayList document;
};

// The record's own `company` member is used when the record is an object that has one, and null
// Json otherwise. It goes to documentCompany together with the current state.company.
invoice_document::DocumentInput inputOf(const model::Json& record, const model::State& state,
                                        const std::string& noActivity) {
  const auto company = invoicing::documentCompany(
      record.is_object() && record.contains("company") ? record["company"] : model::Json(),
      state.company);
  return invoice_document::documentInput(record, &company, noActivity);
}

// hasIban is true exactly when the chosen company's IBAN is non-empty.
LaidOut layOut(CoreScope& scope, const invoice_document::DocumentInput& input) {
  try {
    return {invoice_document::invoiceFileName(input.number, scope.language),
            !input.company.iban.empty(), invoice_document::layoutInvoice(input, scope.language)};
  } catch (const std::runtime_error&) {
    throw CommandError::code("pdfFailed");
  }
}

LaidOut layOut(CoreScope& scope, const Call& call) {
  const auto id = call.args.get<std::string>("invoiceId");
  // The no-activity label is looked up before the read, so the read lambda touches only state.
  const auto noActivity = text::t(scope.language, "common.noActivity");
  const auto input = scope.ctx.tracker.read([&](const model::State& state) {
    const auto found = std::find_if(state.invoices.begin(), state.invoices.end(),
                                    [&](const model::InvoiceRecord& r) { return r.id() == id; });
    // Thrown inside the read, this leaves the command as the code invoiceNotFound before any
    // layout is done.
    if (found == state.invoices.end()) throw CommandError::code("invoiceNotFound");
    return inputOf(found->json(), state, noActivity);
  });
  return layOut(scope, input);
}

// The invoice the project's open time would give, laid out as it would be printed.
LaidOut layOutDraft(CoreScope& scope, const Call& call) {
  invoicing::BuildRequest request;
  request.projectId = call.args.get<std::string>("projectId");
  // entryIds is set only when given; building the set drops duplicate ids.
  if (const auto ids = call.args.optional<std::vector<std::string>>("entryIds")) {
    request.entryIds = std::set<std::string, std::less<>>(ids->begin(), ids->end());
  }
  request.language = scope.language;
  request.now = scope.ctx.now();
  const auto noActivity = text::t(scope.language, "common.noActivity");
  const auto input = scope.ctx.tracker.read([&](const model::State& state) {
    return inputOf(invoicing::toJson(invoicing::previewInvoice(state, request)), state, noActivity);
  });
  return layOut(scope, input);
}

Json documentAnswer(const LaidOut& laidOut) {
  return Json{{"fileName", laidOut.fileName},
              {"hasIban", laidOut.hasIban},
              {"document", invoice_document::displayListJson(laidOut.document)}};
}

// Layout errors surface before rendering starts; both layout failures and rendering failures come
// out as pdfFailed.
host::OfferedFile pdfFile(CoreScope& scope, const Call& call) {
  auto laidOut = layOut(scope, call);
  try {
    return {laidOut.fileName, kPdfType, invoice_document::renderPdf(laidOut.document)};
  } catch (const std::runtime_error&) {
    throw CommandError::code("pdfFailed");
  }
}

}  // namespace

void registerInvoiceDocumentCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                     plugins::HookBus& hooks, host::Downloads downloads,
                                     std::optional<host::PrintFolder> printFolder, Clock now) {
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, now);
  add("invoice_document",
      [](CoreScope& scope, const Call& call) { return documentAnswer(layOut(scope, call)); });
  add("invoice_draft_document",
      [](CoreScope& scope, const Call& call) { return documentAnswer(layOutDraft(scope, call)); });
  add("invoice_pdf_download", [downloads](CoreScope& scope, const Call& call) {
    return downloads.offer(pdfFile(scope, call));
  });
  add("invoice_print", [printFolder](CoreScope& scope, const Call& call) {
    const auto file = pdfFile(scope, call);
    // Without a print folder, the PDF comes back as base64 with its name and media type; otherwise
    // the answer is the path the print folder gives.
    if (!printFolder) {
      return Json{{"fileName", file.fileName},
                  {"mediaType", file.mediaType},
                  {"contentBase64", toBase64(file.bytes)}};
    }
    return Json{{"path", printFolder->print(file.fileName, file.bytes).string()}};
  });
  // This command is registered on the dispatcher directly, not through coreCommandAdder, so it
  // needs no core session. Decoding happens first, so bad base64 is reported as invalidPdf even
  // when there is no print folder.
  dispatcher.add("open_pdf_for_printing", bridge::Runs::Serial, [printFolder](const Call& call) {
    const auto bytes = fromBase64(call.args.get<std::string>("contentBase64"));
    if (!bytes) throw CommandError::code("invalidPdf");
    if (!printFolder) throw CommandError::code("openFailed");
    printFolder->print(call.args.get<std::string>("fileName"), *bytes);
    return Json();
  });
}

}  // namespace tikra::commands
