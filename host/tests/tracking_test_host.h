// A host for tracking command tests: the storage host with the tracking commands on a clock the
// test sets (`now`), refusals in English, and an initialised workspace holding the project "p"
// ("Website"), selected. Tests register further commands on the same dispatcher and clock.
#pragma once

#include "core/plugins/hook_bus.h"
#include "core/text/user_error_text.h"
#include "host/commands/tracking_commands.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {

class TrackingTestHost : public StorageTestHost {
 protected:
  explicit TrackingTestHost(model::Ms start) : now(start) {
    commands::registerTrackingCommands(*dispatcher, *sessions, hooks, clock());
    dispatcher->setLocalizer(
        [](const UserError& error) { return text::userErrorText(error, "en"); });
    site->preferences().set("tikranext-locale", "en");
    value(*page, "storage_initialize");
    tracker().change([](model::State& state) {
      model::Project project;
      project.id = "p";
      project.name = "Website";
      state.projects.push_back(project);
      state.selectedProjectId = "p";
    });
  }

  ~TrackingTestHost() override {
    dispatcher.reset();
    sessions.reset();
  }

  commands::Clock clock() {
    return [this] { return now; };
  }

  store::Tracker& tracker() { return sessions->of(*page->session)->tracker(); }

  plugins::HookBus hooks;
  model::Ms now;
  std::unique_ptr<Page> page = openPage();
};

}  // namespace tikra::testing
