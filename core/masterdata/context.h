// What every master-data operation works with: the window's tracker (the only way to change the
// live state), the hook bus its events go to, and the clock that stamps new and changed records.
// An operation checks everything inside its one tracker.change() before it touches the state, so
// a refusal (tikra::UserError with an `errors.*` key) leaves the state exactly as it was. The
// values it is given are checked first against core/model/limits.h: texts, numbers and choices
// beyond their limits are refused, never cut or clamped. On
// success it emits its hook event after the change and answers an Outcome: the result and the
// notice the main view shows (`key` empty when the operation shows none).
// A text counts one thing, so that it can take the plural form of its count; a notice that
// reports a second count carries it as a sentence of its own in `then`, shown after the first.
// A notice is a success unless `type` says "info" (done, but not all of it).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "core/plugins/hook_bus.h"
#include "core/store/tracker.h"

namespace tikra::masterdata {

struct Notice {
  std::string key;
  nlohmann::json params = nlohmann::json::object();
  std::vector<Notice> then = {};
  std::string type = {};
};

template <typename T>
struct Outcome {
  T value;
  Notice notice;
};

struct Context {
  store::Tracker& tracker;
  plugins::HookBus& hooks;
  std::function<model::Ms()> now;
};

}  // namespace tikra::masterdata
