/*
 * Registers the invoicing commands. Read-only views cover the panel, hand-over rows, the overview,
 * billing projects, project invoice lists and number previews, and change commands create, mark
 * sent, cancel or discard an invoice. Views read the state inside one tracker.read and return the
 * core's result as JSON. Changes go through invoicing operations on the scope's context and answer
 * with the invoice and its notice. Build requests share requestArg, which takes projectId, the
 * optional entryIds and the interface language.
 */
#include "host/commands/invoicing_commands.h"

#include "core/invoicing/invoice_lists.h"
#include "core/invoicing/invoice_panel.h"
#include "core/invoicing/invoices.h"
#include "core/model/invoice_number.h"
#include "core/model/limits.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

using EntryIds = std::optional<std::set<std::string, std::less<>>>;

// An absent list gives nullopt and an empty list gives an empty set, so "no selection" stays
// distinct from "none selected"; duplicate ids collapse into one.
EntryIds entryIdsArg(const Call& call) {
  const auto ids = call.args.optional<std::vector<std::string>>("entryIds");
  if (!ids) return std::nullopt;
  return std::set<std::string, std::less<>>(ids->begin(), ids->end());
}

// The request's `now` is not set here; invoice_preview sets it before building.
invoicing::BuildRequest requestArg(CoreScope& scope, const Call& call) {
  invoicing::BuildRequest request;
  request.projectId = call.args.get<std::string>("projectId");
  request.entryIds = entryIdsArg(call);
  request.language = scope.language;
  return request;
}

Json invoiceAnswer(const masterdata::Outcome<model::Json>& outcome) {
  return {{"invoice", Json(outcome.value)}, {"notice", noticeJson(outcome.notice)}};
}

}  // namespace

void registerInvoicingCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                               plugins::HookBus& hooks, Clock now) {
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, now);
  add("invoice_panel", [](CoreScope& scope, const Call& call) {
    const auto projectId = call.args.optional<std::string>("projectId");
    const auto entryIds = entryIdsArg(call);
    return scope.ctx.tracker.read([&](const model::State& state) {
      return Json(invoicing::invoicePanel(state, projectId, entryIds));
    });
  });
  add("invoice_hand_over_rows", [](CoreScope& scope, const Call& call) {
    const auto ids = call.args.get<std::vector<std::string>>("entryIds");
    return scope.ctx.tracker.read(
        [&](const model::State& state) { return Json(invoicing::handOverRows(state, ids)); });
  });
  add("invoices_overview", [](CoreScope& scope, const Call&) {
    return scope.ctx.tracker.read(
        [](const model::State& state) { return Json(invoicing::invoiceOverview(state)); });
  });
  add("invoicing_projects", [](CoreScope& scope, const Call&) {
    return scope.ctx.tracker.read(
        [](const model::State& state) { return Json(invoicing::billingProjects(state)); });
  });
  add("invoice_number_preview", [](CoreScope& scope, const Call& call) {
    const auto prefix = call.args.get<std::string>("prefix");
    const auto next = call.args.get<std::int64_t>("next");
    return scope.ctx.tracker.read([&](const model::State& state) {
      // min is the next free number for the prefix. The number is formatted from the larger of
      // `next` and min, so next 3 with min 7 answers min 7 and formats 7, while next 9 formats 9.
      const auto min = model::nextFreeInvoiceNumber(state.invoices, prefix);
      return Json{{"min", min},
                  {"number", model::formatInvoiceNumber(prefix, std::max(next, min))}};
    });
  });
  add("invoice_preview", [](CoreScope& scope, const Call& call) {
    auto request = requestArg(scope, call);
    request.now = scope.ctx.now();
    return scope.ctx.tracker.read([&](const model::State& state) {
      return Json{{"invoice", Json(invoicing::toJson(invoicing::previewInvoice(state, request)))}};
    });
  });
  add("invoice_create", [](CoreScope& scope, const Call& call) {
    const auto outcome = invoicing::createInvoice(scope.ctx, requestArg(scope, call));
    return Json{{"invoice", Json(invoicing::toJson(outcome.value))},
                {"notice", noticeJson(outcome.notice)}};
  });
  add("invoice_mark_sent", [](CoreScope& scope, const Call& call) {
    // `at` stays empty when the argument is absent; otherwise the given value is converted to
    // model::Json and read through limits::instant.
    std::optional<model::Ms> at;
    if (const auto given = call.args.optional<Json>("at")) {
      const model::Json value(*given);
      at = limits::instant(&value);
    }
    return invoiceAnswer(
        invoicing::markInvoiceSent(scope.ctx, call.args.get<std::string>("id"), at));
  });
  // Cancelling is served by invoicing::deleteInvoice, with the same invoice-and-notice answer.
  add("invoice_cancel", [](CoreScope& scope, const Call& call) {
    return invoiceAnswer(invoicing::deleteInvoice(scope.ctx, call.args.get<std::string>("id")));
  });
  add("invoice_discard", [](CoreScope& scope, const Call& call) {
    // `confirmedUnused` is a required boolean that is passed through to discardInvoice unchanged.
    return invoiceAnswer(invoicing::discardInvoice(scope.ctx, call.args.get<std::string>("id"),
                                                   call.args.get<bool>("confirmedUnused")));
  });
  add("invoices_list", [](CoreScope& scope, const Call& call) {
    const auto projectId = call.args.get<std::string>("projectId");
    return scope.ctx.tracker.read([&](const model::State& state) {
      Json list = Json::array();
      // The project's invoices are wrapped into the array one by one, in the order
      // getProjectInvoices returns them.
      for (const auto& record : invoicing::getProjectInvoices(state, projectId)) {
        list.push_back(Json(record));
      }
      return list;
    });
  });
}

}  // namespace tikra::commands
