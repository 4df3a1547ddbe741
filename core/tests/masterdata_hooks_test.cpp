/*
 * Tests the plugin hook bus on its own and through a master-data operation. Handlers for an event
 * run in subscription order, and a throwing handler is logged without stopping the rest or
 * reaching the caller. Handlers added during a delivery wait for the next emit.
 */
#include <gtest/gtest.h>

#include "core/masterdata/projects.h"
#include "core/plugins/hook_bus.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra {
namespace {

using Json = plugins::HookBus::Json;

TEST(HookBus, HandlersRunInOrderAndAFailingOneNeitherStopsNorLeaks) {
  std::vector<std::string> log;
  // The bus reports each handler failure through this logging callback, whose lines the test
  // collects.
  plugins::HookBus bus([&](const std::string& line) { log.push_back(line); });
  std::vector<std::string> calls;
  bus.on("project:created", [&](const Json& payload) {
    calls.push_back("first:" + payload["project"].get<std::string>());
    throw std::runtime_error("boom");
  });
  // on returns a callable that unsubscribes this handler.
  auto second = bus.on("project:created", [&](const Json& payload) {
    calls.push_back("second");
    // emit adds the event type and the given time to the payload, as type and at.
    EXPECT_EQ(payload["type"], "project:created");
    EXPECT_EQ(payload["at"], 42);
  });
  bus.on("project:deleted", [&](const Json&) { calls.push_back("other event"); });
  // A thrown value that is not a standard exception is logged as unknown error instead of with a
  // message.
  bus.on("project:created", [&](const Json&) { throw 7; });
  EXPECT_TRUE(bus.listens("project:created"));
  EXPECT_FALSE(bus.listens("entry:created"));

  bus.emit("project:created", {{"project", "p1"}}, 42);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:p1", "second"}));
  EXPECT_EQ(log, (std::vector<std::string>{"Hook project:created failed: boom",
                                           "Hook project:created failed: unknown error"}));

  second();
  // Unsubscribing a second time has no further effect, and the first handler keeps running.
  second();
  calls.clear();
  bus.emit("project:created", {{"project", "p2"}}, 43);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:p2"}));
}

TEST(HookBus, SubscribingDuringADeliveryTakesEffectNextTime) {
  plugins::HookBus bus([](const std::string&) {});
  int late = 0;
  bus.on("app:ready", [&](const Json&) { bus.on("app:ready", [&](const Json&) { ++late; }); });
  bus.emit("app:ready", nullptr, 0);
  EXPECT_EQ(late, 0);
  // The handler added during the first delivery runs now. The one added during this delivery does
  // not, so late is 1.
  bus.emit("app:ready", nullptr, 0);
  EXPECT_EQ(late, 1);
}

class HookedOperationTest : public testing::MasterDataTest {};

TEST_F(HookedOperationTest, AFailingHandlerDoesNotUndoTheChange) {
  // This handler throws on every project creation, yet the project must still be added and the
  // notice returned.
  hooks_.on("project:created", [](const Json&) { throw std::runtime_error("plugin broke"); });
  const auto outcome = masterdata::addProject(ctx(), "Kept");
  EXPECT_EQ(outcome.notice.key, "app.notices.projectCreated");
  ASSERT_EQ(state().projects.size(), 1u);
  EXPECT_EQ(heard("project:created").size(), 1u) << "the recorder subscribed first still ran";
}

}  // namespace
}  // namespace tikra
