/*
 * Provides what the core commands share. coreCommandAdder wraps each CoreCommand in a serial
 * dispatcher handler. On every call, that handler finds the calling session's core and fills a
 * CoreScope with the core's tracker, the hook bus, the clock and the language preference.
 * noticeJson, invalidArgument and objectArg give the commands one answer shape and one error
 * shape. objectArg checks object arguments member by member against a Schema of ArgType bits.
 */
#include "host/commands/core_commands.h"

#include <chrono>

#include "core/text/display_preferences.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::Json;

namespace {

// `allowed` is a set of ArgType bits, and a value passes when any set bit matches its JSON type:
// kString | kNull (17) accepts "x" or null but not 5.
bool hasType(const Json& value, unsigned allowed) {
  return ((allowed & kString) && value.is_string()) || ((allowed & kNumber) && value.is_number()) ||
         ((allowed & kBoolean) && value.is_boolean()) ||
         ((allowed & kObject) && value.is_object()) || ((allowed & kNull) && value.is_null()) ||
         ((allowed & kArray) && value.is_array());
}

}  // namespace

model::Ms systemClock() {
  using namespace std::chrono;
  // Milliseconds since the Unix epoch, the unit model::Ms holds everywhere else.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

AddCoreCommand coreCommandAdder(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks, Clock now) {
  // dispatcher, sessions and hooks are captured by reference, so they must outlive the registered
  // commands; `now` and each command are copied into their handler.
  return [&dispatcher, &sessions, &hooks, now](std::string name, CoreCommand command) {
    dispatcher.add(std::move(name), bridge::Runs::Serial,
                   [&sessions, &hooks, now, command = std::move(command)](const Call& call) {
                     // The scope is built afresh on each call, so the core is looked up by session
                     // and the language preference is read anew every time.
                     const auto core = sessions.of(call.session);
                     CoreScope scope{{core->tracker(), hooks, now},
                                     text::readLanguagePreference(sessions.site().preferences())};
                     return command(scope, call);
                   });
  };
}

Json noticeJson(const masterdata::Notice& notice) {
  Json json{{"key", notice.key}, {"params", notice.params}};
  // `then` and `type` are added only when they are non-empty, and `then` nests recursively, one
  // object per follow-up notice.
  if (!notice.then.empty()) {
    json["then"] = Json::array();
    for (const auto& next : notice.then) json["then"].push_back(noticeJson(next));
  }
  if (!notice.type.empty()) json["type"] = notice.type;
  return json;
}

BridgeError invalidArgument(const Call& call, const std::string& key, const std::string& problem) {
  return BridgeError("command " + call.args.command() + ": invalid argument `" + key +
                     "`: " + problem);
}

model::Json objectArg(const Call& call, const char* key, const Schema& schema) {
  const auto object = call.args.get<Json>(key);
  if (!object.is_object()) throw invalidArgument(call, key, "expected an object");
  // Only the members present are checked. An unknown name or a wrong type is refused, but a member
  // the schema lists that the object lacks passes.
  for (const auto& [name, value] : object.items()) {
    const auto rule = schema.find(name);
    if (rule == schema.end()) throw invalidArgument(call, key, "unknown member `" + name + "`");
    if (!hasType(value, rule->second)) {
      throw invalidArgument(call, key, "member `" + name + "` has the wrong type");
    }
  }
  return model::Json(object);
}

}  // namespace tikra::commands
