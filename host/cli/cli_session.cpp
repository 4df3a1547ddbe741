#include "host/cli/cli_session.h"

#include <array>
#include <chrono>

#include "core/masterdata/name_lookup.h"
#include "core/safety/app_security.h"
#include "core/store/pref_keys.h"
#include "core/store/stored_value.h"
#include "core/text/display_preferences.h"
#include "core/util/user_error.h"

namespace tikra::cli {
namespace {

model::Ms wallClock() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A workspace named by its id, else by its name.
std::string pickWorkspace(const workspace::Registry& registry, const std::string& wanted) {
  if (const auto* byId = registry.find(wanted)) return byId->id;
  std::vector<std::string> names;
  for (const auto& record : registry.workspaces) names.push_back(record.name);
  return registry.workspaces[masterdata::requireOneName(wanted, names, "workspace-not-found")].id;
}

// The data key the password yields (null without encryption); refuses a wrong password as the
// lock screen does. Nothing is asked while no password is set up.
std::shared_ptr<const safety::DataKey> unlock(store::KeyValueStore& preferences,
                                              const std::function<safety::Secret()>& askPassword) {
  safety::AppSecurity security(preferences);
  if (!security.status().locked) return nullptr;
  const auto password = askPassword ? askPassword() : safety::Secret();
  if (!security.unlock(password)) throw UserError("appLock.wrong");
  return security.dataKey();
}

// The chosen workspace's record as stored, or nullopt for anything a full open must handle.
std::optional<store::PreloadedState> readIntact(store::StorageSite& site,
                                                const std::optional<std::string>& workspace,
                                                model::Ms now) {
  static constexpr std::array<std::string_view, 1> kLeftOut = {"invoices"};
  if (!std::filesystem::exists(site.databasePath())) return std::nullopt;
  try {
    const auto names = site.defaultNames();
    store::Database database(site.databasePath());
    const auto registry = store::readRegistry(database, nullptr, now);
    const auto& record = workspace
                             ? *registry.find(pickWorkspace(registry, *workspace))
                             : workspace::selectActiveWorkspace(
                                   registry, site.preferences().get(store::kActiveWorkspaceKey));
    return store::readIntactState(database, record.recordId, now, names, kLeftOut);
  } catch (const std::exception&) {
    // The full open meets the same and says what it is.
    return std::nullopt;
  }
}

}  // namespace

CliSession::CliSession(const std::filesystem::path& dataFolder,
                       const std::optional<std::string>& workspace,
                       const std::function<safety::Secret()>& askPassword)
    : site_(dataFolder), store_(std::make_unique<store::StateStore>(site_)) {
  language_ = text::interfaceLanguage(site_.preferences());
  store_->setDataKey(unlock(site_.preferences(), askPassword));
  store::StoreOptions options;
  if (workspace) {
    options.pickWorkspace = [wanted = *workspace](const workspace::Registry& registry) {
      return pickWorkspace(registry, wanted);
    };
  }
  auto result = store_->initializeStorage(options);
  tracker_ = std::make_unique<store::Tracker>(*store_, std::move(result.state));
  context_.emplace(masterdata::Context{*tracker_, hooks_, wallClock});
}

// The tracker's destructor waits for the last write.
CliSession::~CliSession() {
  context_.reset();
  tracker_.reset();
}

void CliSession::finish() {
  tracker_->flushPersistence();
  if (tracker_->persistFailed()) throw UserError("errors.commandNotSaved");
}

WorkspaceView readWorkspace(const std::filesystem::path& dataFolder,
                            const std::optional<std::string>& workspace,
                            const std::function<safety::Secret()>& askPassword) {
  {
    // Behind an app password nothing is read before the password was checked: the session
    // below asks for it.
    store::StorageSite site(dataFolder);
    const auto now = wallClock();
    auto intact = safety::AppSecurity(site.preferences()).status().locked
                      ? std::nullopt
                      : readIntact(site, workspace, now);
    if (intact) return {std::move(intact->state), text::interfaceLanguage(site.preferences()), now};
  }
  CliSession session(dataFolder, workspace, askPassword);
  auto state = session.tracker().read([](const model::State& stored) { return stored; });
  return {std::move(state), session.language(), session.context().now()};
}

std::string languageOf(const std::filesystem::path& dataFolder) {
  store::StorageSite site(dataFolder);
  return text::interfaceLanguage(site.preferences());
}

}  // namespace tikra::cli
