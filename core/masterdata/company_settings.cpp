/*
 * Implements both save operations the same way. Each checks the submitted members against the
 * limits, then, inside one tracker change, merges them over the JSON form of the current record,
 * validates and normalises the result, and stores it. The saved value goes out in a
 * settings:changed event.
 */
#include "core/masterdata/company_settings.h"

#include "core/model/invoice_number.h"
#include "core/model/limits.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
namespace {

// A shallow merge: each top-level member of `changes` replaces the current one whole, and changes
// that are not an object leave the record as it is.
model::Json merged(model::Json current, const model::Json& changes) {
  if (!changes.is_object()) return current;
  for (const auto& [name, value] : changes.items()) current[name] = value;
  return current;
}

}  // namespace

Outcome<model::Company> saveCompany(Context& ctx, const model::Json& changes) {
  const auto now = ctx.now();
  limits::checkMembers(limits::Record::Company, changes);
  const auto saved = ctx.tracker.change(
      [changes](model::State& state) {
        const auto next = merged(model::toJson(state.company), changes);
        auto company = model::normalizeCompany(&next);
        const auto min = model::nextFreeInvoiceNumber(state.invoices, company.invoiceNumberPrefix);
        if (company.nextInvoiceNumber < min) {
          throw UserError("errors.invoiceNumberTooLow", {{"min", min}});
        }
        state.company = company;
        return company;
      },
      {"company"});
  ctx.hooks.emit("settings:changed", {{"company", model::toJson(saved)}}, now);
  return {saved, {"app.notices.companySaved"}};
}

Outcome<model::Settings> saveSettings(Context& ctx, const model::Json& changes) {
  const auto now = ctx.now();
  limits::checkMembers(limits::Record::Settings, changes);
  const auto saved = ctx.tracker.change(
      [changes](model::State& state) {
        const auto next = merged(model::toJson(state.settings), changes);
        // Checks the merged result, so a pair of related values is judged together even when only
        // one of them was sent.
        limits::checkSettingsTogether(next);
        state.settings = model::normalizeSettings(&next);
        return state.settings;
      },
      {"settings"});
  ctx.hooks.emit("settings:changed", {{"settings", model::toJson(saved)}}, now);
  return {saved, {"app.notices.settingsSaved"}};
}

}  // namespace tikra::masterdata
