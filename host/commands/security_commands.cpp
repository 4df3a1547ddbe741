/*
 * Registers the lock-screen and security-settings commands on the shared security object from
 * sessions. Password arguments are wrapped in safety::Secret as they are read. The three settings
 * changes first take the session's initialized store, then run their flow through settingsFlow,
 * which turns the returned text key into {notice: {key}}.
 */
#include "host/commands/security_commands.h"

#include <functional>
#include <iostream>

#include "core/util/user_error.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;
using bridge::Runs;

namespace {

safety::Secret passwordArg(const Call& call, const char* name) {
  return safety::Secret(call.args.get<std::string>(name));
}

// A flow's result as the page shows it; a refusal passes as it is, anything else is one text.
Json settingsFlow(host::CoreSessions& sessions, const std::function<std::string()>& flow) {
  // shareDataKey runs after a successful flow and after an unexpected failure, but not for a
  // UserError, which is rethrown unchanged before it is reached.
  try {
    Json answer{{"notice", {{"key", flow()}}}};
    sessions.shareDataKey();
    return answer;
  } catch (const UserError&) {
    throw;
  } catch (const std::exception& e) {
    // The reason only: no password ever reaches a message.
    std::cerr << "The password could not be saved: " << e.what() << '\n';
    sessions.shareDataKey();
    throw UserError("settings.security.saveFailed");
  }
}

}  // namespace

void registerSecurityCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions) {
  auto& security = sessions.security();
  dispatcher.add("security_status", Runs::Serial, [&security](const Call&) {
    // Only the three flags of status() go into the answer.
    const auto status = security.status();
    return Json{{"appPassword", status.appPassword},
                {"encryption", status.encryption},
                {"locked", status.locked}};
  });
  dispatcher.add("security_unlock", Runs::Pool, [&security](const Call& call) {
    return Json{{"unlocked", security.unlock(passwordArg(call, "password"))}};
  });
  dispatcher.add("security_lock", Runs::Serial, [&security](const Call&) {
    security.lock();
    return Json();
  });
  dispatcher.add("security_set_password", Runs::Pool, [&sessions](const Call& call) {
    const auto current = passwordArg(call, "current");
    const auto next = passwordArg(call, "password");
    // initializedStore is fetched before the flow runs. The flow lambda captures the store,
    // current and next by reference, which holds because settingsFlow calls it before returning.
    auto& store = sessions.of(call.session)->initializedStore();
    return settingsFlow(sessions,
                        [&] { return sessions.security().setPassword(store, current, next); });
  });
  dispatcher.add("security_remove_password", Runs::Pool, [&sessions](const Call& call) {
    const auto current = passwordArg(call, "current");
    auto& store = sessions.of(call.session)->initializedStore();
    return settingsFlow(sessions,
                        [&] { return sessions.security().removePassword(store, current); });
  });
  dispatcher.add("security_set_encryption", Runs::Pool, [&sessions](const Call& call) {
    const bool on = call.args.get<bool>("on");
    const auto current = passwordArg(call, "current");
    auto& store = sessions.of(call.session)->initializedStore();
    return settingsFlow(sessions,
                        [&] { return sessions.security().setEncryption(store, on, current); });
  });
}

}  // namespace tikra::commands
