// tikranext: start-up. Builds the configuration, chooses the run mode (a window with a display,
// serve mode without one or with --serve) and runs it. Fatal start-up failures end the process
// with a message; there is no retry and no dialog.
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/plugins/hook_bus.h"
#include "core/text/display_preferences.h"
#include "core/text/user_error_text.h"
#include "core/util/product.h"
#include "host/app/context.h"
#include "host/app/update_cleanup.h"
#include "host/app/window_module.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_password.h"
#include "host/commands/app_commands.h"
#include "host/commands/backup_commands.h"
#include "host/commands/backup_folder_commands.h"
#include "host/commands/calendar_commands.h"
#include "host/commands/core_commands.h"
#include "host/commands/invoice_document_commands.h"
#include "host/commands/invoicing_commands.h"
#include "host/commands/masterdata_commands.h"
#include "host/commands/plugin_switch_commands.h"
#include "host/commands/prefs_commands.h"
#include "host/commands/security_commands.h"
#include "host/commands/statistics_commands.h"
#include "host/commands/storage_commands.h"
#include "host/commands/text_commands.h"
#include "host/commands/timesheet_commands.h"
#include "host/commands/tracking_commands.h"
#include "host/commands/workspace_commands.h"
#include "host/serve/serve_app.h"
#include "host/workspace/boot_preferences.h"
#include "host/workspace/core_sessions.h"

namespace {

using tikra::app::BuiltInConfig;

// The configuration is built on a thread with an 8 MiB stack, as the start-up contract says;
// a failure there ends the process like a panic would.
BuiltInConfig buildConfigOnLargeStack() {
  struct Job {
    std::optional<BuiltInConfig> config;
    std::string error;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8388608);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* raw) -> void* {
        auto* pending = static_cast<Job*>(raw);
        try {
          pending->config = tikra::app::buildConfig();
        } catch (const std::exception& e) {
          pending->error = e.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::cerr << "fatal: building the configuration failed: " << job.error << '\n';
    std::exit(101);
  }
  return *job.config;
}

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

std::filesystem::path executablePath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace

int main(int argc, char** argv) {
  pthread_setname_np(pthread_self(), "main");
  // Opening a workspace grows the heap by tens of megabytes; growing it 16 MB at a time instead
  // of a few pages saves thousands of system calls. Room never written takes no memory, and at
  // most this much freed room stays with the process.
  mallopt(M_TOP_PAD, 16 << 20);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (tikra::cli::namesCommand(arguments)) {
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    const char* noColour = std::getenv("NO_COLOR");
    tikra::cli::Io io{std::cout, std::cerr, terminal, terminal && !(noColour && *noColour),
                      [] { return tikra::cli::readPassword(std::cerr); }};
    const int status = tikra::cli::runCommandLine(arguments, io);
    std::cout.flush();
    return status;
  }
  const auto parsed = tikra::app::parseOptions(arguments);
  if (!parsed.error.empty()) {
    std::cerr << "tikranext: " << parsed.error << "\n\n" << tikra::app::usageText();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << tikra::app::usageText();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << tikra::kProductName << ' ' << tikra::kProductVersion << '\n';
    return 0;
  }

  tikra::bridge::EventHub events;
  tikra::app::AppContext context{
      .config = buildConfigOnLargeStack(),
      .options = parsed.options,
      .folders = tikra::app::resolveFolders(parsed.options.dataDir),
      .downloads = tikra::app::downloadsFolder(),
      .events = &events,
      .registerCommands = {},
      .bootPreferences = {},
  };

  try {
    std::filesystem::create_directories(context.folders.data);
    // Both outlive the run mode, so every page's last write lands before the process ends.
    tikra::store::StorageSite storage(context.folders.data);
    // The page loads while the stored document is read; the first window takes the result.
    storage.preloadActiveState(tikra::commands::systemClock());
    tikra::plugins::HookBus hooks;
    tikra::host::CoreSessions sessions(storage);
    context.bootPreferences = [&storage] {
      return tikra::host::readBootPreferences(storage.preferences());
    };
    context.registerCommands = [&context, &sessions, &hooks, &storage](
                                   tikra::bridge::Dispatcher& dispatcher, const std::string& mode) {
      dispatcher.setLocalizer(tikra::text::userErrorLocalizer(
          [&storage] { return tikra::text::interfaceLanguage(storage.preferences()); }));
      tikra::commands::registerAppCommands(dispatcher, context.config, mode);
      // The window saves offered files into Downloads itself; a browser downloads them.
      const tikra::host::Downloads downloads(
          mode == "serve" ? tikra::host::Delivery::Browser : tikra::host::Delivery::Folder,
          context.downloads);
      tikra::commands::registerStorageCommands(dispatcher, sessions, downloads);
      tikra::commands::registerSecurityCommands(dispatcher, sessions);
      tikra::commands::registerWorkspaceCommands(dispatcher, sessions);
      tikra::commands::registerPrefsCommands(dispatcher, sessions);
      tikra::commands::registerMasterDataCommands(dispatcher, sessions, hooks);
      tikra::commands::registerTrackingCommands(dispatcher, sessions, hooks);
      tikra::commands::registerTimesheetCommands(dispatcher, sessions, hooks, downloads);
      tikra::commands::registerStatisticsCommands(dispatcher, sessions, hooks);
      // The window opens printed PDFs in the user's viewer; a browser prints them itself.
      tikra::commands::registerInvoiceDocumentCommands(
          dispatcher, sessions, hooks, downloads,
          mode == "serve"
              ? std::nullopt
              : std::optional(tikra::host::PrintFolder(tikra::host::PrintFolder::userFolder())));
      tikra::commands::registerCalendarCommands(dispatcher, sessions, hooks);
      tikra::commands::registerInvoicingCommands(dispatcher, sessions, hooks);
      tikra::commands::registerTextCommands(dispatcher);
      tikra::commands::registerPluginSwitchCommands(dispatcher, sessions);
      tikra::commands::registerBackupFolderCommands(dispatcher);
      tikra::commands::registerBackupCommands(dispatcher, sessions, downloads);
    };
    if (const auto exe = executablePath(); !exe.empty()) {
      tikra::app::startStaleUpdateCleanup(exe);
    }
    const bool serve = parsed.options.serve || !hasDisplay();
    if (serve && parsed.options.selfCheckDir)
      throw std::runtime_error("--self-check needs a display");
    if (serve) return tikra::serve::runServeApp(context);
    return tikra::app::runWindowModule(executablePath().parent_path(), context);
  } catch (const std::exception& e) {
    std::cerr << "TikraNext konnte nicht gestartet werden: " << e.what() << '\n';
    return 1;
  }
}
