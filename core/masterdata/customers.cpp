/*
 * Adds, edits and deletes customers through the tracker, then reports each with a customer:changed
 * event that carries the action, the record and its id. applyStrings is the one place where
 * submitted fields are checked and copied, and both add and update run it before anything is
 * stored.
 */
#include "core/masterdata/customers.h"

#include <algorithm>

#include "core/masterdata/record_values.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/state_json.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
namespace {

model::Customer& requireCustomer(model::State& state, std::string_view id) {
  const auto found = std::find_if(state.customers.begin(), state.customers.end(),
                                  [&](const model::Customer& c) { return c.id == id; });
  if (found == state.customers.end()) throw UserError("errors.customerNotFound");
  return *found;
}

void applyStrings(model::Customer& customer, const model::Json& changes) {
  limits::checkMembers(limits::Record::Customer, changes);
  // Members that are absent or not strings are skipped, so {name: 5}, for example, leaves the name
  // as it was.
  const auto text = [&](const char* name) {
    const auto* value = member(changes, name);
    return value && value->is_string() ? value : nullptr;
  };
  if (const auto* name = text("name")) customer.name = trimmedText(name);
  if (const auto* address = text("address")) customer.address = plainText(address);
  if (const auto* email = text("email")) customer.email = trimmedText(email);
  if (const auto* number = text("number")) customer.number = trimmedText(number);
  // Checked after the fields are applied, so an update without a name keeps the stored one, while
  // an add without a non-blank name is refused.
  if (customer.name.empty()) throw UserError("errors.customerNameRequired");
}

void emitChanged(Context& ctx, std::string_view action, const model::Customer& customer,
                 model::Ms now) {
  ctx.hooks.emit(
      "customer:changed",
      {{"action", action}, {"customer", model::toJson(customer)}, {"customerId", customer.id}},
      now);
}

}  // namespace

Outcome<model::Customer> addCustomer(Context& ctx, const model::Json& fields) {
  const auto now = ctx.now();
  model::Customer customer;
  // Validation runs before the id is made and before the tracker is touched.
  applyStrings(customer, fields);
  customer.id = model::createId("customer", now);
  customer.createdAt = now;
  ctx.tracker.change([customer](model::State& state) { state.customers.push_back(customer); },
                     store::Changes().record("customers", customer.id));
  emitChanged(ctx, "created", customer, now);
  return {customer, {"app.notices.customerCreated"}};
}

Outcome<model::Customer> updateCustomer(Context& ctx, std::string_view id,
                                        const model::Json& changes) {
  const auto now = ctx.now();
  const auto updated = ctx.tracker.change(
      [id = std::string(id), changes](model::State& state) {
        auto& customer = requireCustomer(state, id);
        // Works on a copy and writes it back only after applyStrings succeeds, so a refusal leaves
        // the stored customer unchanged.
        auto edited = customer;
        applyStrings(edited, changes);
        customer = edited;
        return edited;
      },
      store::Changes().record("customers", id));
  emitChanged(ctx, "updated", updated, now);
  return {updated, {"app.notices.customerUpdated"}};
}

Outcome<model::Customer> deleteCustomer(Context& ctx, std::string_view id) {
  const auto now = ctx.now();
  const auto removed = ctx.tracker.change(
      [id = std::string(id)](model::State& state, store::Changes& changes) {
        // A copy, not a reference, because the erase below would leave a reference to a moved or
        // removed element, and the removed record is still returned.
        auto customer = requireCustomer(state, id);
        std::erase_if(state.customers,
                      [&](const model::Customer& c) { return c.id == customer.id; });
        // Each project of the customer loses the link and is named in the changes one by one.
        for (auto& project : state.projects) {
          if (project.customerId != customer.id) continue;
          project.customerId.reset();
          changes.record("projects", project.id);
        }
        return customer;
      },
      store::Changes().record("customers", id).recordsOf("projects"));
  emitChanged(ctx, "deleted", removed, now);
  return {removed, {"app.notices.customerDeleted"}};
}

}  // namespace tikra::masterdata
