// What the commands that run core operations on the page's workspace share: the scope one call
// works with, registration on the serial queue, the answer shape {<record>, notice}, and strict
// checking of object arguments (an unknown member or a wrong type is a bridge error naming the
// command and the argument, never coerced).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/masterdata/context.h"
#include "core/model/state_json.h"
#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

using Clock = std::function<model::Ms()>;

model::Ms systemClock();

// The page's tracker, the hook bus, the clock and the interface language (refusals and notices
// show names and times in it).
struct CoreScope {
  masterdata::Context ctx;
  std::string language;
};

using CoreCommand = std::function<bridge::Json(CoreScope&, const bridge::Call&)>;
using AddCoreCommand = std::function<void(std::string, CoreCommand)>;

// Adds commands on the serial queue, each run with the scope of the calling page's session.
AddCoreCommand coreCommandAdder(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks, Clock now);

bridge::Json noticeJson(const masterdata::Notice& notice);

template <typename T>
bridge::Json answer(const char* name, const T& record, const masterdata::Notice& notice) {
  return {{name, bridge::Json(model::toJson(record))}, {"notice", noticeJson(notice)}};
}

bridge::BridgeError invalidArgument(const bridge::Call& call, const std::string& key,
                                    const std::string& problem);

// The JSON types a member of an object argument may have, as a bit set.
enum ArgType : unsigned {
  kString = 1,
  kNumber = 2,
  kBoolean = 4,
  kObject = 8,
  kNull = 16,
  kArray = 32
};
using Schema = std::map<std::string, unsigned, std::less<>>;

// The object argument `key`, checked member by member against `schema`.
model::Json objectArg(const bridge::Call& call, const char* key, const Schema& schema);

}  // namespace tikra::commands
