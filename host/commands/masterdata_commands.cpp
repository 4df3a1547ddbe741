/*
 * Registers the master-data commands. Each handler gets a CoreScope from coreCommandAdder and does
 * one of two things: it reads through tracker.read on the model State, or it calls a masterdata
 * function whose result carries a value and a notice, which answer() or noticeJson shapes for the
 * page. Update commands check their `changes` against a Schema for each record. Projects,
 * activities and customers use fixed tables, while company and settings derive theirs from the
 * JSON of a default-constructed model record, so members added to those models are accepted
 * without editing this file. Lists and copy names use the scope's language for sorting and text.
 */
#include "host/commands/masterdata_commands.h"

#include "core/masterdata/activities.h"
#include "core/masterdata/activity_order.h"
#include "core/masterdata/activity_scope.h"
#include "core/masterdata/company_settings.h"
#include "core/masterdata/customers.h"
#include "core/masterdata/projects.h"
#include "core/masterdata/queries.h"
#include "core/model/state_json.h"
#include "core/text/text_catalog.h"
#include "host/commands/core_commands.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

// The `changes` argument of an update, checked against the members the record may change.
model::Json changesArg(const Call& call, const Schema& schema) {
  // Every update command routes its `changes` through here with its record's schema, so the
  // accepted members of each record live in one table.
  return objectArg(call, "changes", schema);
}

// Members and types as a record of the model prints them: the stored document's own shape.
Schema schemaOf(const model::Json& record, const Schema& nullable = {}) {
  // Derives a Schema from a printed record: each member's JSON kind picks one type bit, and
  // `nullable` may OR in further bits by name. For example, an entry {"x", kNull} turns a string
  // member x into kString | kNull. Neither call below passes `nullable`.
  Schema schema;
  for (const auto& [name, value] : record.items()) {
    // Only strings, numbers and booleans are told apart; null, arrays and objects all become
    // kObject, so a member whose default prints as null is typed kObject here.
    unsigned type = value.is_string()    ? kString
                    : value.is_number()  ? kNumber
                    : value.is_boolean() ? kBoolean
                                         : kObject;
    if (const auto extra = nullable.find(name); extra != nullable.end()) type |= extra->second;
    schema.emplace(name, type);
  }
  return schema;
}

const Schema& projectSchema() {
  // color, defaultActivityId, budget and customerId carry the kNull bit, so null is an accepted
  // value for them; name and hourlyRate do not.
  static const Schema schema = {
      {"name", kString},       {"color", kString | kNull},  {"defaultActivityId", kString | kNull},
      {"hourlyRate", kNumber}, {"budget", kObject | kNull}, {"customerId", kString | kNull}};
  return schema;
}

const Schema& activitySchema() {
  // Only hourlyRate admits null; archived can be changed here as well as through activity_archive.
  static const Schema schema = {{"name", kString},
                                {"billable", kBoolean},
                                {"hourlyRate", kNumber | kNull},
                                {"archived", kBoolean}};
  return schema;
}

const Schema& customerSchema() {
  static const Schema schema = {
      {"name", kString}, {"address", kString}, {"email", kString}, {"number", kString}};
  return schema;
}

const Schema& companySchema() {
  // A function-local static, built once on first use (its initialization is thread-safe since
  // C++11), from whatever members model::toJson prints for a default Company.
  static const Schema schema = schemaOf(model::toJson(model::Company{}));
  return schema;
}

const Schema& settingsSchema() {
  static const Schema schema = schemaOf(model::toJson(model::Settings{}));
  return schema;
}

masterdata::CopyName copyNameIn(const std::string& language) {
  // The callback captures the language by value, so it stays usable after copyNameIn returns;
  // cloneProject supplies the count. Counts below 2 use the unnumbered text: count 1 gives
  // projects.copyName with {name}, and count 3 gives projects.copyNameNumbered with {name, count:
  // 3}.
  return [language](const std::string& name, int count) {
    if (count < 2) return text::t(language, "projects.copyName", {{"name", name}});
    return text::t(language, "projects.copyNameNumbered", {{"name", name}, {"count", count}});
  };
}

Json projectRow(const model::Project& project, model::Ms totalMs) {
  // color, customerId, defaultActivityId, hourlyRate and budget are taken from the printed JSON
  // rather than the struct, so they appear exactly as model::toJson writes them; totalMs is
  // supplied from outside the record.
  Json row = model::toJson(project);
  Json view = {{"id", project.id},
               {"name", project.name},
               {"color", row["color"]},
               {"archived", project.archived},
               {"managed", project.managed},
               {"customerId", row["customerId"]},
               {"defaultActivityId", row["defaultActivityId"]},
               {"hourlyRate", row["hourlyRate"]},
               {"budget", row["budget"]},
               {"totalMs", totalMs}};
  return view;
}

Json projectsList(CoreScope& scope, const Call&) {
  return scope.ctx.tracker.read([](const model::State& state) {
    // Totals are computed once for the whole state; a project with no entry in the map shows
    // totalMs 0.
    const auto totals = masterdata::getProjectTotals(state);
    Json projects = Json::array();
    for (const auto& project : state.projects) {
      const auto total = totals.find(project.id);
      projects.push_back(projectRow(project, total == totals.end() ? 0 : total->second));
    }
    // With no selected project or no running timer, the matching member is null.
    return Json{
        {"selectedProjectId", state.selectedProjectId ? Json(*state.selectedProjectId) : Json()},
        {"timerProjectId", state.activeTimer ? Json(state.activeTimer->projectId) : Json()},
        {"projects", std::move(projects)}};
  });
}

Json activitiesList(CoreScope& scope, const Call& call) {
  const auto projectId = call.args.optional<std::string>("projectId");
  // includeArchived defaults to false. Without projectId every activity is considered; with it,
  // getProjectActivities does the filtering and ordering for that project.
  const bool includeArchived = call.args.optional<bool>("includeArchived").value_or(false);
  return scope.ctx.tracker.read([&](const model::State& state) {
    std::vector<model::Activity> activities;
    if (projectId) {
      activities =
          masterdata::getProjectActivities(state, *projectId, includeArchived, scope.language);
    } else {
      // The unscoped path filters archived activities here and then sorts the copies in the
      // scope's language; the state itself is not reordered.
      for (const auto& activity : state.activities) {
        if (includeArchived || !activity.archived) activities.push_back(activity);
      }
      masterdata::sortActivities(activities, scope.language);
    }
    Json list = Json::array();
    for (const auto& activity : activities) list.push_back(Json(model::toJson(activity)));
    return Json{{"activityScope", model::toString(state.activityScope)},
                {"activities", std::move(list)}};
  });
}

model::Json activityFields(const Call& call) {
  // name is required; billable and hourlyRate enter the object only when passed, so an omitted
  // member is absent rather than null.
  model::Json fields = {{"name", call.args.get<std::string>("name")}};
  if (const auto billable = call.args.optional<bool>("billable")) fields["billable"] = *billable;
  if (const auto rate = call.args.optional<double>("hourlyRate")) fields["hourlyRate"] = *rate;
  return fields;
}

model::Json customerFields(const Call& call) {
  model::Json fields = {{"name", call.args.get<std::string>("name")}};
  // The optional text members are likewise copied only when present.
  for (const char* key : {"address", "email", "number"}) {
    if (const auto value = call.args.optional<std::string>(key)) fields[key] = *value;
  }
  return fields;
}

model::ActivityScope scopeArg(const Call& call) {
  const auto name = call.args.get<std::string>("scope");
  const auto scope = model::parseActivityScope(name);
  // Rejecting here means setActivityScope later receives only a name that parsed, re-printed by
  // model::toString.
  if (!scope) {
    throw invalidArgument(call, "scope", "expected project, global or mixed");
  }
  return *scope;
}

std::string id(const Call& call) {
  return call.args.get<std::string>("id");
}

void addProjectCommands(const AddCoreCommand& add) {
  add("project_add", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::addProject(s.ctx, call.args.get<std::string>("name"));
    return answer("project", done.value, done.notice);
  });
  add("project_clone", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::cloneProject(s.ctx, id(call), copyNameIn(s.language));
    return answer("project", done.value, done.notice);
  });
  add("project_update", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::updateProject(s.ctx, id(call), changesArg(call, projectSchema()));
    return answer("project", done.value, done.notice);
  });
  add("project_move", [](CoreScope& s, const Call& call) {
    // index arrives as a JSON number read as a double; the answer carries only the index that
    // moveProject reports back.
    const auto index = call.args.get<double>("index");
    return Json{{"index", masterdata::moveProject(s.ctx, id(call), index).value}};
  });
  add("project_select", [](CoreScope& s, const Call& call) {
    return Json{{"selectedProjectId", masterdata::selectProject(s.ctx, id(call)).value}};
  });
  add("project_delete", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::deleteProject(s.ctx, id(call));
    return answer("project", done.value, done.notice);
  });
  add("projects_list", projectsList);
}

void addActivityCommands(const AddCoreCommand& add) {
  add("activity_add", [](CoreScope& s, const Call& call) {
    // A missing projectId becomes an empty string; addActivity decides what an empty id means.
    const auto projectId = call.args.optional<std::string>("projectId").value_or("");
    const auto done = masterdata::addActivity(s.ctx, projectId, activityFields(call));
    return answer("activity", done.value, done.notice);
  });
  add("activity_update", [](CoreScope& s, const Call& call) {
    const auto done =
        masterdata::updateActivity(s.ctx, id(call), changesArg(call, activitySchema()));
    return answer("activity", done.value, done.notice);
  });
  add("activity_archive", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::archiveActivity(s.ctx, id(call));
    return answer("activity", done.value, done.notice);
  });
  add("activity_delete", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::deleteActivity(s.ctx, id(call));
    // deleteActivity's value bundles the activity with an archived flag, which is copied next to
    // the usual activity and notice members.
    auto result = answer("activity", done.value.activity, done.notice);
    result["archived"] = done.value.archived;
    return result;
  });
  add("activities_list", activitiesList);
  add("activities_remove_unused", [](CoreScope& s, const Call&) {
    const auto done = masterdata::removeUnusedProjectActivities(s.ctx);
    return Json{{"count", done.value}, {"notice", noticeJson(done.notice)}};
  });
  add("activity_scope_set", [](CoreScope& s, const Call& call) {
    const auto done =
        masterdata::setActivityScope(s.ctx, std::string(model::toString(scopeArg(call))));
    return Json{{"activityScope", model::toString(done.value)},
                {"notice", noticeJson(done.notice)}};
  });
}

void addCustomerCommands(const AddCoreCommand& add) {
  add("customer_add", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::addCustomer(s.ctx, customerFields(call));
    return answer("customer", done.value, done.notice);
  });
  add("customer_update", [](CoreScope& s, const Call& call) {
    const auto done =
        masterdata::updateCustomer(s.ctx, id(call), changesArg(call, customerSchema()));
    return answer("customer", done.value, done.notice);
  });
  add("customer_delete", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::deleteCustomer(s.ctx, id(call));
    return answer("customer", done.value, done.notice);
  });
  add("customers_list", [](CoreScope& s, const Call&) {
    // Customers are listed in stored order, each as its full printed record, with no sorting or
    // filtering.
    return s.ctx.tracker.read([](const model::State& state) {
      Json list = Json::array();
      for (const auto& customer : state.customers) list.push_back(Json(model::toJson(customer)));
      return list;
    });
  });
}

void addCompanySettingsCommands(const AddCoreCommand& add) {
  add("company_get", [](CoreScope& s, const Call&) {
    // The company and settings reads return the whole record; their saves accept only members
    // present in the derived schemas.
    return s.ctx.tracker.read(
        [](const model::State& state) { return Json(model::toJson(state.company)); });
  });
  add("company_save", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::saveCompany(s.ctx, changesArg(call, companySchema()));
    return answer("company", done.value, done.notice);
  });
  add("settings_get", [](CoreScope& s, const Call&) {
    return s.ctx.tracker.read(
        [](const model::State& state) { return Json(model::toJson(state.settings)); });
  });
  add("settings_save", [](CoreScope& s, const Call& call) {
    const auto done = masterdata::saveSettings(s.ctx, changesArg(call, settingsSchema()));
    return answer("settings", done.value, done.notice);
  });
}

}  // namespace

void registerMasterDataCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks) {
  // These commands always use systemClock; unlike the statistics registration, no clock can be
  // passed in.
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, systemClock);
  addProjectCommands(add);
  addActivityCommands(add);
  addCustomerCommands(add);
  addCompanySettingsCommands(add);
}

}  // namespace tikra::commands
