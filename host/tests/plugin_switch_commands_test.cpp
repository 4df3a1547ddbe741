// Plugin switches through the command, on real storage: merged into the stored record, kept
// across a restart, and nothing stored when any switch is malformed or names no plugin.
#include "host/commands/plugin_switch_commands.h"

#include <gtest/gtest.h>

#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

class PluginSwitchCommandsTest : public StorageTestHost {
 protected:
  // Also called after `restartHost`, so the commands are registered on whatever dispatcher and
  // sessions the base holds at that moment.
  std::unique_ptr<Page> startPage() {
    commands::registerPluginSwitchCommands(*dispatcher, *sessions);
    auto page = openPage();
    value(*page, "storage_initialize");
    return page;
  }

  // Reads the stored record straight from state, bypassing the command, so the check sees what was
  // actually kept.
  Json storedSwitches(Page& page) {
    return sessions->of(*page.session)->tracker().read([](const model::State& state) {
      return Json(state.plugins.enabled);
    });
  }
};

TEST_F(PluginSwitchCommandsTest, StoresSwitchesOverTheEarlierOnes) {
  auto page = startPage();
  value(*page, "plugins_set_switches",
        {{"switches", {{"tikranext.dunning", true}, {"tikranext.notes", true}}}});
  // Names only dunning; the answer still holds notes from the earlier call, so new switches merge
  // over old ones.
  const auto answer =
      value(*page, "plugins_set_switches", {{"switches", {{"tikranext.dunning", false}}}});
  const Json expected = {{"tikranext.dunning", false}, {"tikranext.notes", true}};
  EXPECT_EQ(answer, (Json{{"enabled", expected}}));

  // The page is dropped before the restart, and a fresh one is opened on the new host.
  page.reset();
  restartHost();
  page = startPage();
  EXPECT_EQ(storedSwitches(*page), expected);
}

TEST_F(PluginSwitchCommandsTest, RefusesMalformedSwitchesWithoutStoringAny) {
  auto page = startPage();
  // The cases are a non-boolean value, an array instead of an object, and no `switches` at all.
  // Each is refused with a bridge-level text that names the argument.
  const Json cases[] = {
      {{"switches", {{"tikranext.notes", true}, {"tikranext.mail", "on"}}}},
      {{"switches", Json::array({"tikranext.notes"})}},
      Json::object(),
  };
  for (const auto& args : cases) {
    const auto refused = error(*page, "plugins_set_switches", args);
    ASSERT_TRUE(refused.is_string()) << refused.dump();
    EXPECT_NE(refused.get<std::string>().find("`switches`"), std::string::npos) << refused;
  }
  // An id that names no plugin is refused as a core error carrying that id, even next to a valid
  // switch.
  for (const char* id : {"__proto__", "tikranext.nope"}) {
    const auto refused = error(*page, "plugins_set_switches",
                               {{"switches", {{"tikranext.notes", true}, {id, true}}}});
    EXPECT_EQ(refused["error"], "errors.unknownPlugin") << refused.dump();
    EXPECT_EQ(refused["params"], (Json{{"id", id}}));
  }
  // Still empty: the valid notes switch sent alongside each refused call was not stored either.
  EXPECT_EQ(storedSwitches(*page), Json::object());
}

}  // namespace
}  // namespace tikra::testing
