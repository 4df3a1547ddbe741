#include "host/commands/masterdata_commands.h"

#include <chrono>

#include "core/masterdata/activities.h"
#include "core/masterdata/activity_order.h"
#include "core/masterdata/activity_scope.h"
#include "core/masterdata/company_settings.h"
#include "core/masterdata/customers.h"
#include "core/masterdata/projects.h"
#include "core/masterdata/queries.h"
#include "core/model/state_json.h"
#include "core/text/display_preferences.h"
#include "core/text/text_catalog.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::Json;
using bridge::Runs;

namespace {

// What one call works with: the page's tracker, the hook bus and the interface language.
struct Scope {
  masterdata::Context ctx;
  std::string language;
};

using Command = std::function<Json(Scope&, const Call&)>;

model::Ms systemNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Json noticeJson(const masterdata::Notice& notice) {
  return {{"key", notice.key}, {"params", notice.params}};
}

template <typename T>
Json answer(const char* name, const T& record, const masterdata::Notice& notice) {
  return {{name, Json(model::toJson(record))}, {"notice", noticeJson(notice)}};
}

// The JSON types a member of `changes` may have.
enum Type : unsigned { kString = 1, kNumber = 2, kBoolean = 4, kObject = 8, kNull = 16 };

bool hasType(const Json& value, unsigned allowed) {
  return ((allowed & kString) && value.is_string()) || ((allowed & kNumber) && value.is_number()) ||
         ((allowed & kBoolean) && value.is_boolean()) ||
         ((allowed & kObject) && value.is_object()) || ((allowed & kNull) && value.is_null());
}

using Schema = std::map<std::string, unsigned, std::less<>>;

// The `changes` argument, checked member by member against `schema`.
model::Json changesArg(const Call& call, const Schema& schema, const char* key = "changes") {
  const auto changes = call.args.get<Json>(key);
  const auto refuse = [&](const std::string& problem) {
    return BridgeError("command " + call.args.command() + ": invalid argument `" + key +
                       "`: " + problem);
  };
  if (!changes.is_object()) throw refuse("expected an object");
  for (const auto& [name, value] : changes.items()) {
    const auto rule = schema.find(name);
    if (rule == schema.end()) throw refuse("unknown member `" + name + "`");
    if (!hasType(value, rule->second)) throw refuse("member `" + name + "` has the wrong type");
  }
  return model::Json(changes);
}

// Members and types as a record of the model prints them: the stored document's own shape.
Schema schemaOf(const model::Json& record, const Schema& nullable = {}) {
  Schema schema;
  for (const auto& [name, value] : record.items()) {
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
  static const Schema schema = {
      {"name", kString},       {"color", kString | kNull},  {"defaultActivityId", kString | kNull},
      {"hourlyRate", kNumber}, {"budget", kObject | kNull}, {"customerId", kString | kNull}};
  return schema;
}

const Schema& activitySchema() {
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
  static const Schema schema = schemaOf(model::toJson(model::Company{}));
  return schema;
}

const Schema& settingsSchema() {
  static const Schema schema = schemaOf(model::toJson(model::Settings{}));
  return schema;
}

masterdata::CopyName copyNameIn(const std::string& language) {
  return [language](const std::string& name, int count) {
    if (count < 2) return text::t(language, "projects.copyName", {{"name", name}});
    return text::t(language, "projects.copyNameNumbered", {{"name", name}, {"count", count}});
  };
}

Json projectRow(const model::State& state, const model::Project& project) {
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
               {"totalMs", masterdata::getProjectTotal(state, project.id)}};
  return view;
}

Json projectsList(Scope& scope, const Call&) {
  return scope.ctx.tracker.read([](const model::State& state) {
    Json projects = Json::array();
    for (const auto& project : state.projects) projects.push_back(projectRow(state, project));
    return Json{
        {"selectedProjectId", state.selectedProjectId ? Json(*state.selectedProjectId) : Json()},
        {"timerProjectId", state.activeTimer ? Json(state.activeTimer->projectId) : Json()},
        {"projects", std::move(projects)}};
  });
}

Json activitiesList(Scope& scope, const Call& call) {
  const auto projectId = call.args.optional<std::string>("projectId");
  const bool includeArchived = call.args.optional<bool>("includeArchived").value_or(false);
  return scope.ctx.tracker.read([&](const model::State& state) {
    std::vector<model::Activity> activities;
    if (projectId) {
      activities =
          masterdata::getProjectActivities(state, *projectId, includeArchived, scope.language);
    } else {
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
  model::Json fields = {{"name", call.args.get<std::string>("name")}};
  if (const auto billable = call.args.optional<bool>("billable")) fields["billable"] = *billable;
  if (const auto rate = call.args.optional<double>("hourlyRate")) fields["hourlyRate"] = *rate;
  return fields;
}

model::Json customerFields(const Call& call) {
  model::Json fields = {{"name", call.args.get<std::string>("name")}};
  for (const char* key : {"address", "email", "number"}) {
    if (const auto value = call.args.optional<std::string>(key)) fields[key] = *value;
  }
  return fields;
}

model::ActivityScope scopeArg(const Call& call) {
  const auto name = call.args.get<std::string>("scope");
  const auto scope = model::parseActivityScope(name);
  if (!scope) {
    throw BridgeError("command " + call.args.command() +
                      ": invalid argument `scope`: expected project, global or mixed");
  }
  return *scope;
}

std::string id(const Call& call) {
  return call.args.get<std::string>("id");
}

void addProjectCommands(const std::function<void(std::string, Command)>& add) {
  add("project_add", [](Scope& s, const Call& call) {
    const auto done = masterdata::addProject(s.ctx, call.args.get<std::string>("name"));
    return answer("project", done.value, done.notice);
  });
  add("project_clone", [](Scope& s, const Call& call) {
    const auto done = masterdata::cloneProject(s.ctx, id(call), copyNameIn(s.language));
    return answer("project", done.value, done.notice);
  });
  add("project_update", [](Scope& s, const Call& call) {
    const auto done = masterdata::updateProject(s.ctx, id(call), changesArg(call, projectSchema()));
    return answer("project", done.value, done.notice);
  });
  add("project_move", [](Scope& s, const Call& call) {
    const auto index = call.args.get<double>("index");
    return Json{{"index", masterdata::moveProject(s.ctx, id(call), index).value}};
  });
  add("project_select", [](Scope& s, const Call& call) {
    return Json{{"selectedProjectId", masterdata::selectProject(s.ctx, id(call)).value}};
  });
  add("project_delete", [](Scope& s, const Call& call) {
    const auto done = masterdata::deleteProject(s.ctx, id(call));
    return answer("project", done.value, done.notice);
  });
  add("projects_list", projectsList);
}

void addActivityCommands(const std::function<void(std::string, Command)>& add) {
  add("activity_add", [](Scope& s, const Call& call) {
    const auto projectId = call.args.optional<std::string>("projectId").value_or("");
    const auto done = masterdata::addActivity(s.ctx, projectId, activityFields(call));
    return answer("activity", done.value, done.notice);
  });
  add("activity_update", [](Scope& s, const Call& call) {
    const auto done =
        masterdata::updateActivity(s.ctx, id(call), changesArg(call, activitySchema()));
    return answer("activity", done.value, done.notice);
  });
  add("activity_archive", [](Scope& s, const Call& call) {
    const auto done = masterdata::archiveActivity(s.ctx, id(call));
    return answer("activity", done.value, done.notice);
  });
  add("activity_delete", [](Scope& s, const Call& call) {
    const auto done = masterdata::deleteActivity(s.ctx, id(call));
    auto result = answer("activity", done.value.activity, done.notice);
    result["archived"] = done.value.archived;
    return result;
  });
  add("activities_list", activitiesList);
  add("activities_remove_unused", [](Scope& s, const Call&) {
    const auto done = masterdata::removeUnusedProjectActivities(s.ctx);
    return Json{{"count", done.value}, {"notice", noticeJson(done.notice)}};
  });
  add("activity_scope_set", [](Scope& s, const Call& call) {
    const auto done =
        masterdata::setActivityScope(s.ctx, std::string(model::toString(scopeArg(call))));
    return Json{{"activityScope", model::toString(done.value)},
                {"notice", noticeJson(done.notice)}};
  });
}

void addCustomerCommands(const std::function<void(std::string, Command)>& add) {
  add("customer_add", [](Scope& s, const Call& call) {
    const auto done = masterdata::addCustomer(s.ctx, customerFields(call));
    return answer("customer", done.value, done.notice);
  });
  add("customer_update", [](Scope& s, const Call& call) {
    const auto done =
        masterdata::updateCustomer(s.ctx, id(call), changesArg(call, customerSchema()));
    return answer("customer", done.value, done.notice);
  });
  add("customer_delete", [](Scope& s, const Call& call) {
    const auto done = masterdata::deleteCustomer(s.ctx, id(call));
    return answer("customer", done.value, done.notice);
  });
  add("customers_list", [](Scope& s, const Call&) {
    return s.ctx.tracker.read([](const model::State& state) {
      Json list = Json::array();
      for (const auto& customer : state.customers) list.push_back(Json(model::toJson(customer)));
      return list;
    });
  });
}

void addCompanySettingsCommands(const std::function<void(std::string, Command)>& add) {
  add("company_get", [](Scope& s, const Call&) {
    return s.ctx.tracker.read(
        [](const model::State& state) { return Json(model::toJson(state.company)); });
  });
  add("company_save", [](Scope& s, const Call& call) {
    const auto done = masterdata::saveCompany(s.ctx, changesArg(call, companySchema()));
    return answer("company", done.value, done.notice);
  });
  add("settings_get", [](Scope& s, const Call&) {
    return s.ctx.tracker.read(
        [](const model::State& state) { return Json(model::toJson(state.settings)); });
  });
  add("settings_save", [](Scope& s, const Call& call) {
    const auto done = masterdata::saveSettings(s.ctx, changesArg(call, settingsSchema()));
    return answer("settings", done.value, done.notice);
  });
}

}  // namespace

void registerMasterDataCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks) {
  const auto add = [&](std::string name, Command command) {
    dispatcher.add(std::move(name), Runs::Serial,
                   [&sessions, &hooks, command = std::move(command)](const Call& call) {
                     const auto core = sessions.of(call.session);
                     Scope scope{{core->tracker(), hooks, systemNow},
                                 text::readLanguagePreference(sessions.site().preferences())};
                     return command(scope, call);
                   });
  };
  addProjectCommands(add);
  addActivityCommands(add);
  addCustomerCommands(add);
  addCompanySettingsCommands(add);
}

}  // namespace tikra::commands
