// A live tracker over a real store in a temporary folder, a hook bus that records every event
// the master-data operations send, and a fixed clock. `load` puts a document (through
// normalisation) in place; `expectRefused` runs an operation that must be refused and checks
// that the state (and whatever else `untouched` adds) is byte-for-byte what it was.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/masterdata/context.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/plugins/hook_bus.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/util/user_error.h"

namespace tikra::testing {

struct HeardEvent {
  std::string name;
  model::Json payload;
};

class MasterDataTest : public ::testing::Test {
 protected:
  static constexpr model::Ms kNow = 1767225600000;  // 2026-01-01T00:00:00Z

  void SetUp() override {
    tracker_ = std::make_unique<store::Tracker>(store_, store_.initializeStorage().state);
    ctx_.emplace(masterdata::Context{*tracker_, hooks_, [this] { return clock_; }});
    for (const char* name : {"project:created", "project:updated", "project:deleted",
                             "customer:changed", "activity:changed", "settings:changed"}) {
      hooks_.on(name, [this, name](const model::Json& payload) {
        heard_.push_back({name, payload});
      });
    }
  }

  void TearDown() override {
    ctx_.reset();
    tracker_.reset();
  }

  void load(const model::Json& document) {
    auto state = model::normalizeState(document, kNow).state;
    tracker_->change([&](model::State& live) { live = state; });
    heard_.clear();
  }

  model::State state() const { return tracker_->state(); }
  masterdata::Context& ctx() { return *ctx_; }

  // The events heard under `name`, in order.
  std::vector<model::Json> heard(const std::string& name) const {
    std::vector<model::Json> payloads;
    for (const auto& event : heard_) {
      if (event.name == name) payloads.push_back(event.payload);
    }
    return payloads;
  }

  // What a refusal must leave exactly as it was.
  virtual std::string untouched() const { return model::serializeState(state()); }

  void expectRefused(const std::function<void()>& operation, const std::string& key,
                     const nlohmann::json& params = nlohmann::json::object()) {
    const auto before = untouched();
    const auto eventsBefore = heard_.size();
    try {
      operation();
      ADD_FAILURE() << "not refused, expected " << key;
    } catch (const UserError& error) {
      EXPECT_EQ(error.key(), key);
      EXPECT_EQ(error.params(), params);
    }
    EXPECT_EQ(untouched(), before) << "a refusal changed the state";
    EXPECT_EQ(heard_.size(), eventsBefore) << "a refusal sent an event";
  }

  TempFolder folder_;
  store::StorageSite site_{folder_.path()};
  store::StateStore store_{site_};
  std::unique_ptr<store::Tracker> tracker_;
  plugins::HookBus hooks_;
  model::Ms clock_ = kNow;
  std::optional<masterdata::Context> ctx_;
  std::vector<HeardEvent> heard_;
};

}  // namespace tikra::testing
