/*
 * Registers the workspace commands and state_summary on the serial queue. Each store command is
 * wrapped so that every call first finds the calling page's core session and its initialized
 * store, then runs one registry function. Records are always answered through host::workspaceView.
 * state_summary is registered on its own because it needs the whole session, tracker included, not
 * only the store.
 */
#include "host/commands/workspace_commands.h"

#include "core/workspace/workspaces.h"
#include "host/workspace/view_models.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::Json;
using bridge::Runs;

namespace {

using StoreCommand = std::function<Json(store::StateStore&, const Call&)>;

// An optional argument that must be an object when given; passed on as the registry's JSON.
workspace::Json optionalObject(const Call& call, std::string_view key) {
  // Absent gives null; a value that is given but is not an object is a bridge error naming the
  // command and the key.
  const auto value = call.args.optional<Json>(key);
  if (!value) return nullptr;
  if (!value->is_object()) {
    throw BridgeError("command " + call.args.command() + ": invalid argument `" + std::string(key) +
                      "`: expected an object");
  }
  // The object reaches workspace::Json by a round trip through text.
  return workspace::Json::parse(value->dump());
}

Json create(store::StateStore& store, const Call& call) {
  // get requires type and name; seed and link may be absent and are then null.
  workspace::CreateWorkspaceRequest request{
      .type = call.args.get<std::string>("type"),
      .name = call.args.get<std::string>("name"),
      .seed = optionalObject(call, "seed"),
      .link = optionalObject(call, "link"),
  };
  return host::workspaceView(workspace::createWorkspace(store, request));
}

Json list(store::StateStore& store, const Call&) {
  Json records = Json::array();
  for (const auto& record : workspace::listWorkspaces(store))
    records.push_back(host::workspaceView(record));
  return records;
}

Json summary(host::CoreSession& core) {
  // The active workspace is taken from the store before the tracker is read; initializedStore
  // refuses while storage is not initialized.
  const auto active = core.initializedStore().activeWorkspace();
  auto& tracker = core.tracker();
  // The counts come from the state that tracker.read hands to the callback; degraded and
  // persistFailed are asked of the tracker itself.
  return tracker.read([&](const model::State& state) {
    return Json{
        {"workspace",
         {{"id", active.id}, {"name", active.name}, {"type", workspace::toString(active.type)}}},
        {"counts",
         {{"projects", state.projects.size()},
          {"entries", state.entries.size()},
          {"customers", state.customers.size()},
          {"invoices", state.invoices.size()}}},
        {"onboardingCompleted", state.settings.onboardingCompleted},
        {"degraded", tracker.storageDegraded()},
        {"persistFailed", tracker.persistFailed()}};
  });
}

}  // namespace

void registerWorkspaceCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions) {
  // add captures dispatcher and sessions by reference only while registering; each handler keeps
  // its own reference to sessions, so sessions must outlive the dispatcher.
  const auto add = [&](std::string name, StoreCommand command) {
    dispatcher.add(std::move(name), Runs::Serial,
                   [&sessions, command = std::move(command)](const Call& call) {
                     // initializedStore runs on every call, so no store command runs before
                     // storage is initialized.
                     const auto core = sessions.of(call.session);
                     return command(core->initializedStore(), call);
                   });
  };
  // Adapts an operation on (store, id) into a store command that reads the required "id" argument
  // and answers the view of the returned record.
  const auto byId = [](auto operation) {
    return [operation](store::StateStore& store, const Call& call) {
      return host::workspaceView(operation(store, call.args.get<std::string>("id")));
    };
  };

  add("workspace_list", list);
  add("workspace_active", [](store::StateStore& store, const Call&) {
    return host::workspaceView(workspace::activeWorkspace(store));
  });
  add("workspace_create", create);
  add("workspace_rename", [](store::StateStore& store, const Call& call) {
    const auto id = call.args.get<std::string>("id");
    const auto name = call.args.get<std::string>("name");
    return host::workspaceView(workspace::renameWorkspace(store, id, name));
  });
  add("workspace_archive", byId([](store::StateStore& store, const std::string& id) {
        return workspace::archiveWorkspace(store, id);
      }));
  add("workspace_restore", byId([](store::StateStore& store, const std::string& id) {
        return workspace::restoreWorkspace(store, id);
      }));
  add("workspace_delete", [](store::StateStore& store, const Call& call) {
    // Delete and switch answer a JSON null rather than a record.
    workspace::deleteWorkspace(store, call.args.get<std::string>("id"));
    return Json();
  });
  add("workspace_switch", [](store::StateStore& store, const Call& call) {
    workspace::switchWorkspace(store, call.args.get<std::string>("id"));
    return Json();
  });
  add("workspace_capabilities", [](store::StateStore& store, const Call&) {
    return host::capabilitiesView(workspace::activeWorkspace(store).type);
  });
  // Bypasses add, because summary needs the core session and not just its store.
  dispatcher.add("state_summary", Runs::Serial,
                 [&sessions](const Call& call) { return summary(*sessions.of(call.session)); });
}

}  // namespace tikra::commands
