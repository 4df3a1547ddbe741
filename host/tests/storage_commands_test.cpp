/*
 * Drives the storage, workspace and download commands end to end against a test host whose
 * database file lives in the site's data folder. Tests open pages, start their sessions with
 * storage_initialize and read what the page is told. Between host restarts some tests edit the
 * database directly to stage damage, then check the reply, the files written to the downloads
 * folder and what the store keeps. restartHost is used wherever the next start must read the
 * database afresh.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/model/state_json.h"
#include "core/store/database.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

// Reads in binary so the comparison sees the exact bytes the host wrote, with no newline
// translation.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StorageCommandsTest : public StorageTestHost {
 protected:
  // Starts once so that the default workspace's record exists, then damages it the way a
  // broken disk or an outside editor would.
  void damageStateRecord(const std::string& raw) {
    {
      // The page lives only inside this block, so it is closed before the host restarts.
      auto page = openPage();
      value(*page, "storage_initialize");
    }
    // After the restart the record is overwritten directly, and the next page's start reads the
    // damaged text from the database.
    restartHost();
    store::Database database(site->databasePath());
    database.putState("current", {7, raw, 0});
  }
};

TEST_F(StorageCommandsTest, FirstStartOpensTheDefaultWorkspaceAndSummarisesIt) {
  auto page = openPage();
  // A fresh default workspace begins at revision 1, the value later compared after discarding
  // damage and after a reset.
  const auto started = value(*page, "storage_initialize");
  EXPECT_EQ(started["mode"], "database");
  EXPECT_EQ(started["degraded"], false);
  EXPECT_EQ(started["migrated"], false);
  EXPECT_EQ(started["revision"], 1);
  EXPECT_TRUE(started["estimate"]["usage"].is_number());
  EXPECT_EQ(started["workspace"]["id"], "ws_default");
  EXPECT_EQ(started["workspace"]["recordId"], "current");
  EXPECT_EQ(started["capabilities"]["capabilities"]["invoicing"], true);
  EXPECT_EQ(started["capabilities"]["capabilities"]["teamCatalog"], false);
  EXPECT_EQ(started["capabilities"]["features"]["customers"], true);

  const auto summary = value(*page, "state_summary");
  EXPECT_EQ(summary["workspace"],
            (Json{{"id", "ws_default"}, {"name", ""}, {"type", "self_managed"}}));
  EXPECT_EQ(summary["counts"],
            (Json{{"projects", 0}, {"entries", 0}, {"customers", 0}, {"invoices", 0}}));
  EXPECT_EQ(summary["onboardingCompleted"], false);
  EXPECT_EQ(summary["persistFailed"], false);

  const auto status = value(*page, "storage_status");
  EXPECT_EQ(status["mode"], "database");
  EXPECT_EQ(status["revision"], 1);
}

TEST_F(StorageCommandsTest, LimitedModeIsTheUsersChoiceAndSaysSo) {
  auto page = openPage();
  // Forcing limited mode reports degraded and gives no storage estimate.
  const auto started = value(*page, "storage_initialize", {{"forceLimitedMode", true}});
  EXPECT_EQ(started["mode"], "limited");
  EXPECT_EQ(started["degraded"], true);
  EXPECT_EQ(started["estimate"], nullptr);
  EXPECT_EQ(value(*page, "state_summary")["degraded"], true);
  // Strict decoding: the page's flag is a boolean or nothing.
  EXPECT_TRUE(error(*page, "storage_initialize", {{"forceLimitedMode", "yes"}}).is_string());
}

TEST_F(StorageCommandsTest, CommandsThatNeedAStartedSessionRefuseBeforeIt) {
  auto page = openPage();
  for (const char* command : {"state_summary", "workspace_list", "workspace_active",
                              "workspace_capabilities", "workspace_switch"}) {
    // Every command gets the same id argument, so the refusal comes from the session not being
    // started rather than from its arguments.
    const auto refused = error(*page, command, {{"id", "ws_default"}});
    EXPECT_EQ(refused["error"], "storage-not-initialized") << command;
    EXPECT_EQ(refused["message"], "storage-not-initialized") << command;
  }
  // storage_status, unlike the commands above, answers before a start and reports uninitialized.
  EXPECT_EQ(value(*page, "storage_status")["mode"], "uninitialized");
}

TEST_F(StorageCommandsTest, ADamagedRecordIsReportedWithoutItsRawText) {
  // Truncated JSON, so the record cannot be parsed at all.
  damageStateRecord("{\"projects\": [");
  auto page = openPage();
  const auto failure = error(*page, "storage_initialize");
  EXPECT_EQ(failure["error"], "storage-corrupt");
  EXPECT_EQ(failure["key"], "current");
  EXPECT_NE(failure["message"].get<std::string>().find("\"current\""), std::string::npos);
  // The error names the record key but does not carry the damaged text itself.
  EXPECT_FALSE(failure.contains("raw"));
  // Nothing was thrown away: trying again finds the same damage.
  EXPECT_EQ(error(*page, "storage_initialize")["error"], "storage-corrupt");
}

TEST_F(StorageCommandsTest, RawDataIsDownloadedWithoutReplacingFilesThenDiscardingStartsClean) {
  const std::string raw = "{\"projects\": [";
  damageStateRecord(raw);
  auto page = openPage();
  // The start fails, but the session still holds the damaged record, so storage_download_raw below
  // has something to offer.
  error(*page, "storage_initialize");

  const std::string first = value(*page, "storage_download_raw")["path"];
  const std::string second = value(*page, "storage_download_raw")["path"];
  // Tracing the expected names: a first file tikranext-raw-current-X.json gives substr dropping
  // the five characters of .json, so the second must be tikranext-raw-current-X (2).json, and the
  // first file is left in place.
  const auto name = std::filesystem::path(first).filename().string();
  EXPECT_EQ(std::filesystem::path(first).parent_path(), downloads);
  EXPECT_TRUE(name.starts_with("tikranext-raw-current-")) << name;
  EXPECT_TRUE(name.ends_with(".json")) << name;
  EXPECT_EQ(std::filesystem::path(second).filename().string(),
            name.substr(0, name.size() - 5) + " (2).json");
  EXPECT_EQ(readFile(first), raw);
  EXPECT_EQ(readFile(second), raw);

  // Discarding is accepted once the page confirms the raw text was downloaded; afterwards there is
  // no damage to download and a new start begins again at revision 1.
  EXPECT_EQ(value(*page, "storage_discard_damaged", {{"rawDownloaded", true}}), nullptr);
  EXPECT_EQ(error(*page, "storage_download_raw"), "noDamagedData");
  EXPECT_EQ(value(*page, "storage_initialize")["revision"], 1);

  restartHost();
  auto next = openPage();
  EXPECT_EQ(value(*next, "storage_initialize")["workspace"]["id"], "ws_default");
  // The discarded text is kept in the database's quarantine, not deleted: exactly one copy, byte
  // for byte.
  const auto kept = store::Database(site->databasePath()).quarantined();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].raw, raw);
}

TEST_F(StorageCommandsTest, AStartThatSetDamageAsideSaysWhatWasLostAndOffersTheOriginal) {
  // The text is valid JSON but projects is a number, so the start reports projects unreadable and
  // drops the one entry while still starting.
  const std::string raw =
      R"({"projects":3,"entries":[{"id":"e","projectId":"p","startTime":1,"durationMs":1}]})";
  damageStateRecord(raw);
  auto page = openPage();
  const auto started = value(*page, "storage_initialize");
  EXPECT_EQ(started["damage"], (Json{{"dropped",
                                      {{"customers", 0},
                                       {"projects", 0},
                                       {"activities", 0},
                                       {"entries", 1},
                                       {"invoices", 0},
                                       {"blockedAreas", 0}}},
                                     {"unreadable", {"projects"}},
                                     {"replaced", false},
                                     {"revision", false}}));
  const std::string path = value(*page, "storage_download_raw")["path"];
  EXPECT_TRUE(
      std::filesystem::path(path).filename().string().starts_with("tikranext-raw-current-"));
  EXPECT_EQ(readFile(path), raw);
  // Nothing stopped the start, so there is nothing to discard.
  EXPECT_EQ(error(*page, "storage_discard_damaged", {{"rawDownloaded", true}}), "noDamagedData");

  restartHost();
  auto next = openPage();
  // A second start after the restart has no damage to report.
  EXPECT_EQ(value(*next, "storage_initialize")["damage"], nullptr);
}

TEST_F(StorageCommandsTest, TheLiveDocumentIsSavedAsTheNextWriteWouldStoreIt) {
  auto page = openPage();
  EXPECT_EQ(error(*page, "storage_download_state")["error"], "storage-not-initialized");
  value(*page, "storage_initialize");
  auto& tracker = sessions->of(*page->session)->tracker();
  // The company name is changed in the live document only, with no persisted state checked before
  // the download.
  tracker.change([](model::State& state) { state.company.name = "Unsaved Ltd"; }, {"company"});
  // A Downloads folder that is missing is made.
  std::filesystem::remove_all(downloads);
  // The folder removed above is recreated and the file is written into it.
  const std::string path = value(*page, "storage_download_state")["path"];
  EXPECT_EQ(std::filesystem::path(path).parent_path(), downloads);
  EXPECT_TRUE(
      std::filesystem::path(path).filename().string().starts_with("tikranext-raw-current-"));
  // The file holds the serialized live state, including the unsaved company name, not the last
  // stored record.
  EXPECT_EQ(readFile(path), model::serializeState(tracker.state()));
}

TEST_F(StorageCommandsTest, DownloadNeedsADownloadsFolderAndDamage) {
  auto healthy = openPage();
  value(*healthy, "storage_initialize");
  // On a healthy start, both download and discard refuse with a bare string rather than an error
  // object.
  EXPECT_EQ(error(*healthy, "storage_download_raw"), "noDamagedData");
  EXPECT_EQ(error(*healthy, "storage_discard_damaged", {{"rawDownloaded", false}}),
            "noDamagedData");
  healthy.reset();

  damageStateRecord("not json");
  // Damage is present this time, so the refusal below comes only from there being no downloads
  // folder.
  downloadsFolder.reset();
  restartHost();
  auto page = openPage();
  error(*page, "storage_initialize");
  EXPECT_EQ(error(*page, "storage_download_raw"), "noDownloadsFolder");
}

// Served to a browser, the raw text goes to the page for the browser to download; nothing is
// written into a folder by the host.
TEST_F(StorageCommandsTest, ABrowserIsHandedTheRawTextToDownload) {
  // The trailing 0xff byte is not valid UTF-8, so the test checks that the raw bytes survive being
  // sent base64-encoded in the JSON reply.
  const std::string raw = "{\"projects\": [\xff";
  damageStateRecord(raw);
  delivery = host::Delivery::Browser;
  restartHost();
  auto page = openPage();
  error(*page, "storage_initialize");
  const auto offered = value(*page, "storage_download_raw");
  const std::string name = offered["fileName"];
  EXPECT_TRUE(name.starts_with("tikranext-raw-current-")) << name;
  EXPECT_EQ(offered["mediaType"], "application/json");
  EXPECT_EQ(offered["contentBase64"], "eyJwcm9qZWN0cyI6IFv/");
  // The downloads folder is either absent or empty, so the host wrote no file.
  EXPECT_FALSE(std::filesystem::exists(downloads) && !std::filesystem::is_empty(downloads));
  EXPECT_EQ(value(*page, "storage_discard_damaged", {{"rawDownloaded", true}}), nullptr);
}

TEST_F(StorageCommandsTest, AFileThatIsNoDatabaseIsIncompatibleAndStaysUntouched) {
  // The site and sessions are dropped first so that nothing has the database open while the file
  // is replaced.
  sessions.reset();
  site.reset();
  const auto file = data / "tikranext.db";
  const std::string text(4096, 'x');
  // 4096 bytes of x, so the file exists and has content but is not a database.
  std::ofstream(file, std::ios::binary) << text;
  restartHost();
  auto page = openPage();
  const auto failure = error(*page, "storage_initialize");
  EXPECT_EQ(failure["error"], "storage-incompatible");
  EXPECT_EQ(failure["code"], "TN-DATA-01");
  EXPECT_TRUE(failure["message"].is_string());
  // The incompatible file is left byte for byte as it was.
  EXPECT_EQ(readFile(file), text);
}

TEST_F(StorageCommandsTest, StateChangedReachesThePageThatChangedAndTheOtherWindow) {
  auto writer = openPage();
  auto reader = openPage();
  // The idle page is never started, so it should receive no events.
  auto idle = openPage();
  value(*writer, "storage_initialize");
  value(*reader, "storage_initialize");

  sessions->of(*writer->session)
      ->tracker()
      .change(
          [](model::State& state) {
            model::Project project;
            project.id = "project-1";
            project.name = "Website";
            project.createdAt = 1;
            state.projects.push_back(project);
          },
          store::Changes().record("projects", "project-1"));

  // The replies so far are one per command sent; the events come after them.
  const auto eventsOf = [](Page& page, std::size_t count) {
    std::vector<Json> events;
    for (const auto& message :
         page.recorder.waitFor(static_cast<std::size_t>(page.lastId) + count)) {
      if (message["type"] == "event") events.push_back(message);
    }
    return events;
  };
  const Json changed{{"workspaceId", "ws_default"},
                     {"revision", 2},
                     {"changed", {"projects"}},
                     {"ids", {{"projects", {"project-1"}}}}};
  // The writer gets two events, state-changed then persisted, both at revision 2.
  const auto own = eventsOf(*writer, 2);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]["name"], "state-changed");
  EXPECT_EQ(own[0]["payload"], changed);
  EXPECT_EQ(own[1]["name"], "persisted");
  EXPECT_EQ(own[1]["payload"],
            (Json{{"workspaceId", "ws_default"}, {"revision", 2}, {"persistFailed", false}}));
  // The other window hears what the writer stored, read from the store's log of changes.
  const auto other = eventsOf(*reader, 1);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]["payload"], changed);
  EXPECT_EQ(value(*reader, "state_summary")["counts"]["projects"], 1);
  EXPECT_TRUE(idle->recorder.waitFor(0).empty());
}

TEST_F(StorageCommandsTest, AReloadedPageReadsWhatItsPredecessorChangedLast) {
  auto page = openPage();
  value(*page, "storage_initialize");
  auto& tracker = sessions->of(*page->session)->tracker();
  // Twenty separate changes, each of which the store has to write.
  for (int i = 0; i < 20; ++i) {
    tracker.change([i](model::State& state) {
      model::Customer customer;
      customer.id = "customer-" + std::to_string(i);
      customer.name = "Customer " + std::to_string(i);
      state.customers.push_back(customer);
    });
  }
  // Closing the session and starting a new page stands in for a reload, and the new start must see
  // all twenty customers.
  page->session->close();
  auto reloaded = openPage();
  value(*reloaded, "storage_initialize");
  EXPECT_EQ(value(*reloaded, "state_summary")["counts"]["customers"], 20);
}

TEST_F(StorageCommandsTest, ResetAllWipesTheDataAndLeavesTheSessionToRestart) {
  auto page = openPage();
  value(*page, "storage_initialize");
  value(*page, "workspace_create", {{"type", "team_member"}, {"name", "Team"}});
  value(*page, "prefs_set", {{"key", "tikranext-theme"}, {"value", "dark"}});
  // The reset returns null and leaves the session unstarted; preferences are cleared too, and a
  // new start lists one workspace, so the created team workspace is gone.
  EXPECT_EQ(value(*page, "storage_reset_all"), nullptr);
  EXPECT_EQ(error(*page, "workspace_list")["error"], "storage-not-initialized");
  EXPECT_EQ(value(*page, "prefs_get", {{"key", "tikranext-theme"}}), nullptr);
  value(*page, "storage_initialize");
  EXPECT_EQ(value(*page, "workspace_list").size(), 1u);
}

}  // namespace
}  // namespace tikra::testing
