/*
 * Checks how StateStore::initializeStorage brings storage up: a first start, the one-time import
 * of legacy preference documents, default names for blank ones, damaged and encrypted records,
 * limited mode and a full reset. Each test makes a fresh TempFolder and StorageSite, often seeds
 * the database or the preferences directly, then builds a StateStore and inspects what the start
 * returns, what it stored or what it threw. Direct Database handles sit in inner scopes so they
 * are gone before a store starts or the rows are read again. Tests on sealing give the store a
 * codec through setDataKey before starting it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/model/state_json.h"
#include "core/store/fallback_file.h"
#include "core/store/pref_keys.h"
#include "core/store/state_store.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/text/text_catalog.h"
#include "core/workspace/workspaces.h"

namespace tikra::store {
namespace {

using testing::stateNamed;
using testing::storedRow;
using testing::TempFolder;

// Builds the smallest legacy shape, an object holding only company.name: legacyDocument("Legacy
// Ltd") dumps to {"company":{"name":"Legacy Ltd"}}.
std::string legacyDocument(const std::string& companyName) {
  return model::Json{{"company", {{"name", companyName}}}}.dump();
}

// An empty folder starts in database mode, neither degraded nor migrated, at revision 1, with a
// state that serializes like createEmptyState(), a storage estimate whose quota covers its nonzero
// usage, and ws_default active.
TEST(StoreStartup, AFirstStartCreatesRevisionOneAndTheDefaultRegistry) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  const auto result = store.initializeStorage();
  EXPECT_EQ(result.mode, StorageMode::Database);
  EXPECT_FALSE(result.degraded);
  EXPECT_FALSE(result.migrated);
  EXPECT_EQ(result.revision, 1);
  ASSERT_TRUE(result.estimate);
  EXPECT_GT(result.estimate->usage, 0);
  EXPECT_GE(result.estimate->quota, result.estimate->usage);
  EXPECT_EQ(model::serializeState(result.state), model::serializeState(model::createEmptyState()));
  EXPECT_EQ(storedRow(folder.path())->revision, 1);
  EXPECT_EQ(store.activeWorkspace().id, "ws_default");
}

// The first start takes the tikralite-v1 document over; the second start must not import again,
// although the current record is gone and tikranext-v1 now holds a different legacy document.
TEST(StoreStartup, LegacyDataIsImportedOnceForTheDefaultWorkspace) {
  TempFolder folder;
  StorageSite site(folder.path());
  site.preferences().set("tikralite-v1", legacyDocument("Legacy Ltd"));
  {
    StateStore store(site);
    const auto result = store.initializeStorage();
    EXPECT_TRUE(result.migrated);
    EXPECT_EQ(result.revision, 1);
    EXPECT_EQ(result.state.company.name, "Legacy Ltd");
    // The older key is left in place; its normalised copy now sits under the current key.
    EXPECT_TRUE(site.preferences().get("tikralite-v1"));
    EXPECT_TRUE(site.preferences().get("tikranext-v1"));
  }
  {
    Database database(folder.path() / "tikranext.db");
    database.deleteState("current");  // even without its record, the marker forbids a re-import
  }
  // The current key now holds new legacy text, so a re-import would show "Changed" rather than the
  // empty name expected below.
  site.preferences().set("tikranext-v1", legacyDocument("Changed"));
  StateStore again(site);
  const auto second = again.initializeStorage();
  EXPECT_FALSE(second.migrated);
  EXPECT_EQ(second.state.company.name, "");
}

// Each case seeds one key in a fresh folder. An object is taken over directly, under "data", or as
// JSON text nested under a legacy key; the third case nests {"company": {}}, so it migrates with
// an empty name. Numbers, null, arrays, strings, a non-string nested value and unparsable nested
// text are not taken over, yet every case still starts at revision 1 and writes the import marker.
TEST(StoreStartup, MigratedIsReportedOnlyWhenALegacyDocumentWasTakenOver) {
  struct Case {
    const char* key;
    std::string value;
    bool migrated;
    const char* companyName;
  };
  const std::vector<Case> cases = {
      {"tikralite-v1", legacyDocument("Plain"), true, "Plain"},
      {"tikranext-v1", R"({"data": {"company": {"name": "Wrapped"}}})", true, "Wrapped"},
      {"project-time-tracker-v1", R"({"tikralite-v1": "{\"company\": {}}"})", true, ""},
      {"tikralite-v1", "42", false, ""},
      {"tikralite-v1", "null", false, ""},
      {"tikralite-v1", "[{\"company\": {\"name\": \"x\"}}]", false, ""},
      {"tikranext-v1", R"("text")", false, ""},
      {"tikranext-v1", R"({"tikralite-v1": 5})", false, ""},
      {"tikranext-v1", R"({"tikralite-v1": "not json"})", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    TempFolder folder;
    StorageSite site(folder.path());
    site.preferences().set(c.key, c.value);
    StateStore store(site);
    const auto result = store.initializeStorage();
    EXPECT_EQ(result.migrated, c.migrated);
    EXPECT_EQ(result.revision, 1);
    EXPECT_EQ(result.state.company.name, c.companyName);
    Database database(folder.path() / "tikranext.db");
    EXPECT_TRUE(database.readMeta("local-storage-import-v1")) << "the import ran either way";
  }
}

// Names that are empty or only whitespace are replaced by the catalogue's unnamed defaults in the
// chosen interface language, and this must hold whether the state came from a stored record, a
// record read ahead, a legacy import or a restore through replaceState.
TEST(StoreStartup, BlankNamesTakeTheInterfaceLanguageOnEveryWayIn) {
  const model::Json blank = {{"customers", {{{"id", "c1"}, {"name", " "}}}},
                             {"projects", {{{"id", "p1"}, {"name", ""}}}},
                             {"activities", {{{"id", "a1"}, {"name", "\t"}}}}};
  enum class Way { Stored, ReadAhead, Legacy, Restored };
  struct Case {
    Way way;
    const char* locale;  // nullptr: nothing chosen yet, so German
    const char* language;
  };
  const std::vector<Case> cases = {
      {Way::Stored, nullptr, "de"}, {Way::Stored, "fr", "fr"},   {Way::ReadAhead, "nl", "nl"},
      {Way::Legacy, "es", "es"},    {Way::Restored, "it", "it"}, {Way::Restored, "en", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " way " + std::to_string(static_cast<int>(c.way)));
    TempFolder folder;
    StorageSite site(folder.path());
    // Without this preference the expected language is "de".
    if (c.locale) site.preferences().set("tikranext-locale", c.locale);
    if (c.way == Way::Stored || c.way == Way::ReadAhead) {
      Database database(folder.path() / "tikranext.db");
      database.putState("current", {3, blank.dump(), 1});
    }
    if (c.way == Way::Legacy) site.preferences().set("tikralite-v1", blank.dump());
    // The record is read ahead before the store exists; the createdAt check below tells this path
    // from a plain read.
    if (c.way == Way::ReadAhead) site.preloadActiveState(1);
    StateStore store(site);
    auto state = store.initializeStorage().state;
    if (c.way == Way::Restored) {
      Tracker tracker(store, state);
      tracker.replaceState(blank);
      state = tracker.state();
    }
    ASSERT_EQ(state.customers.size(), 1u);
    if (c.way == Way::ReadAhead) {
      EXPECT_EQ(state.projects.at(0).createdAt, 1) << "not read ahead";
    }
    EXPECT_EQ(state.customers[0].name, text::t(c.language, "defaults.unnamedCustomer"));
    EXPECT_EQ(state.projects.at(0).name, text::t(c.language, "defaults.unnamedProject"));
    EXPECT_EQ(state.activities.at(0).name, text::t(c.language, "defaults.unnamedActivity"));
  }
}

// Both legacy keys hold a document; the start shows "older", so tikralite-v1 wins over
// project-time-tracker-v1.
TEST(StoreStartup, LegacyKeysAreTriedInOrder) {
  TempFolder folder;
  StorageSite site(folder.path());
  site.preferences().set("project-time-tracker-v1", legacyDocument("oldest"));
  site.preferences().set("tikralite-v1", legacyDocument("older"));
  StateStore store(site);
  EXPECT_EQ(store.initializeStorage().state.company.name, "older");
}

// After switching to a second workspace and deleting its record, the next start rebuilds that
// workspace empty at revision 1 and keeps it active: legacy keys only feed the default workspace.
TEST(StoreStartup, ANewWorkspaceNeverStartsFromLegacyKeys) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  store.initializeStorage();
  const auto created = workspace::createWorkspace(store, testing::request("self_managed", "Two"));
  workspace::switchWorkspace(store, created.id);
  {
    Database database(folder.path() / "tikranext.db");
    database.deleteState(created.recordId);
  }
  site.preferences().set("tikranext-v1", legacyDocument("legacy"));
  site.preferences().set("tikralite-v1", legacyDocument("legacy"));
  const auto result = store.initializeStorage();
  EXPECT_EQ(store.activeWorkspace().id, created.id);
  EXPECT_FALSE(result.migrated);
  EXPECT_EQ(result.state.company.name, "");
  EXPECT_EQ(storedRow(folder.path(), created.recordId)->revision, 1);
}

// The seeding removes the current record and the import marker so that the next start imports the
// legacy document again. A failed read-back must then undo only that import, leaving the other
// workspace, the registry, files and the legacy key, so a retry can migrate.
TEST(StoreStartup, AFailedReadBackRemovesOnlyWhatThisStartWrote) {
  TempFolder folder;
  StorageSite site(folder.path());
  std::string otherRecord;
  {
    StateStore store(site);
    store.initializeStorage();
    const auto other = workspace::createWorkspace(store, testing::request("team_member", "Other"));
    otherRecord = other.recordId;
    store.writeFile("tikranext.notes", "keep.md", "kept");
    Database database(folder.path() / "tikranext.db");
    database.deleteState("current");
    database.deleteMeta("local-storage-import-v1");
  }
  site.preferences().set("tikranext-v1", legacyDocument("legacy"));
  StoreHooks hooks;
  // Alters the first character of the text read back after a write, so it no longer matches what
  // was written; the text must not be empty.
  hooks.alterReadBack = [](std::string& text) { text[0] = 'x'; };
  StateStore store(site, hooks);
  try {
    store.initializeStorage();
    FAIL() << "a mismatching read-back was accepted";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.code(), "storage-verification-failed");
  }
  Database database(folder.path() / "tikranext.db");
  EXPECT_FALSE(database.readState("current"));
  EXPECT_FALSE(database.readMeta("local-storage-import-v1"));
  EXPECT_TRUE(database.readState(otherRecord));
  EXPECT_TRUE(database.readMeta("workspaces"));
  EXPECT_EQ(database.readFile("current", "tikranext.notes", "keep.md"), "kept");
  EXPECT_TRUE(site.preferences().get("tikranext-v1"));

  StateStore retry(site);
  const auto result = retry.initializeStorage();
  EXPECT_TRUE(result.migrated);
  EXPECT_EQ(result.state.company.name, "legacy");
}

// A record that does not parse throws StoredDataCorruptError carrying the code, its key, the raw
// text and a message naming the key in quotes. discardDamaged moves the raw text into
// quarantined(), after which a start creates a fresh record at revision 1.
TEST(StoreStartup, ADamagedRecordIsReportedThenSetAsideAndTheNextStartIsClean) {
  TempFolder folder;
  StorageSite site(folder.path());
  {
    StateStore store(site);
    store.initializeStorage();
  }
  {
    Database database(folder.path() / "tikranext.db");
    database.putState("current", {4, "{\"company\": {broken", 1});
  }
  StateStore store(site);
  try {
    store.initializeStorage();
    FAIL() << "damaged data was accepted";
  } catch (const StoredDataCorruptError& e) {
    EXPECT_EQ(e.code(), "storage-corrupt");
    EXPECT_EQ(e.key(), "current");
    EXPECT_EQ(e.raw(), "{\"company\": {broken");
    EXPECT_NE(std::string(e.what()).find("\"current\""), std::string::npos);
    store.discardDamaged(e, false);
  }
  const auto quarantined = store.quarantined();
  ASSERT_EQ(quarantined.size(), 1u);
  EXPECT_EQ(quarantined[0].key, "current");
  EXPECT_EQ(quarantined[0].raw, "{\"company\": {broken");

  const auto result = store.initializeStorage();
  EXPECT_EQ(result.revision, 1);
  EXPECT_EQ(result.state.company.name, "");
}

// Unparsable text under a legacy key is reported with the Preference place and that key;
// discarding it removes the key and quarantines the text, so the next start has nothing to
// migrate.
TEST(StoreStartup, DamagedLegacyDataIsReportedUnderItsKeyAndCanBeDiscarded) {
  TempFolder folder;
  StorageSite site(folder.path());
  site.preferences().set("tikralite-v1", "{\"entries\": [");
  StateStore store(site);
  try {
    store.initializeStorage();
    FAIL() << "damaged legacy data was accepted";
  } catch (const StoredDataCorruptError& e) {
    EXPECT_EQ(e.place(), StoredValuePlace::Preference);
    EXPECT_EQ(e.key(), "tikralite-v1");
    store.discardDamaged(e, false);
  }
  EXPECT_FALSE(site.preferences().get("tikralite-v1"));
  ASSERT_EQ(store.quarantined().size(), 1u);
  EXPECT_EQ(store.quarantined()[0].raw, "{\"entries\": [");
  const auto result = store.initializeStorage();
  EXPECT_FALSE(result.migrated);
  EXPECT_EQ(result.revision, 1);
}

// A registry that does not parse is reported with the MetaRecord place; once discarded, a start
// succeeds.
TEST(StoreStartup, ADamagedRegistryIsReportedAsTheMetaRecord) {
  TempFolder folder;
  StorageSite site(folder.path());
  {
    Database database(folder.path() / "tikranext.db");
    database.putMeta("workspaces", {"[oops", 1});
  }
  StateStore store(site);
  try {
    store.initializeStorage();
    FAIL();
  } catch (const StoredDataCorruptError& e) {
    EXPECT_EQ(e.place(), StoredValuePlace::MetaRecord);
    store.discardDamaged(e, false);
  }
  EXPECT_NO_THROW(store.initializeStorage());
}

// A record whose text is an envelope object with v, enc, iv and ct cannot be read without a data
// key, so the start throws StorageLockedError instead of a corrupt-data error.
TEST(StoreStartup, AnEncryptedRecordWithoutAKeyIsLocked) {
  TempFolder folder;
  StorageSite site(folder.path());
  {
    Database database(folder.path() / "tikranext.db");
    database.putState("current", {2, R"({"v":1,"enc":"aes-256-gcm","iv":"AAAA","ct":"BBBB"})", 1});
  }
  StateStore store(site);
  try {
    store.initializeStorage();
    FAIL();
  } catch (const StorageLockedError& e) {
    EXPECT_EQ(e.code(), "storage-encrypted");
    EXPECT_STREQ(e.what(), "Stored data is encrypted and still locked");
  }
}

// Stands in for the cipher: wraps the plain text so that the seam can be seen working.
class ReversingCodec : public EnvelopeCodec {
 public:
  // Builds an envelope of the same shape as the one the locked test stores, with ct holding the
  // plain text reversed: "abc" becomes "cba", so the plain words never appear in what is stored.
  nlohmann::ordered_json seal(std::string_view plain) const override {
    return {{"v", 1},
            {"enc", "aes-256-gcm"},
            {"iv", "iv"},
            {"ct", std::string(plain.rbegin(), plain.rend())}};
  }
  // Reverses ct back, so open(seal(x)) gives x again.
  std::string open(const nlohmann::ordered_json& envelope) const override {
    const auto ct = envelope["ct"].get<std::string>();
    return {ct.rbegin(), ct.rend()};
  }
};

// With the codec set, neither the state nor the registry stores its plain text. A store without
// the key is locked; one with the same codec reads the state back and finds both workspaces, the
// default one and "Sealed".
TEST(StoreStartup, WithADataKeyRecordsAndTheRegistryAreStoredSealed) {
  TempFolder folder;
  StorageSite site(folder.path());
  const auto codec = std::make_shared<ReversingCodec>();
  {
    StateStore store(site);
    store.setDataKey(codec);
    store.initializeStorage();
    store.persistState(stateNamed("secret")).get();
    workspace::createWorkspace(store, testing::request("self_managed", "Sealed"));
  }
  Database database(folder.path() / "tikranext.db");
  EXPECT_EQ(database.readState("current")->data.find("secret"), std::string::npos);
  EXPECT_EQ(database.readMeta("workspaces")->data.find("Sealed"), std::string::npos);

  StateStore locked(site);
  EXPECT_THROW(locked.initializeStorage(), StorageLockedError);
  StateStore unlocked(site);
  unlocked.setDataKey(codec);
  EXPECT_EQ(unlocked.initializeStorage().state.company.name, "secret");
  EXPECT_EQ(unlocked.registry().workspaces.size(), 2u);
}

TEST(StoreStartup, LimitedModeKeepsTheStateUnderPreferenceKeys) {
  TempFolder folder;
  // A database file filled with 4096 'x' bytes is not a database the store can open, so a normal
  // start throws StorageIncompatibleError.
  std::ofstream(folder.path() / "tikranext.db") << std::string(4096, 'x');
  StorageSite site(folder.path());
  {
    StateStore store(site);
    EXPECT_THROW(store.initializeStorage(), StorageIncompatibleError);
    // Limited mode reports revision 0 and degraded. State and files go to tikranext-fallback.json,
    // the state under tikranext-v1 and a file under a key joining the record, the plugin and the
    // file name with '|'.
    const auto result = store.initializeStorage({.forceLimitedMode = true});
    EXPECT_EQ(result.mode, StorageMode::Limited);
    EXPECT_TRUE(result.degraded);
    EXPECT_EQ(result.revision, 0);
    EXPECT_TRUE(store.persistState(stateNamed("limited")).get());
    store.writeFile("tikranext.notes", "n.md", "note");
    EXPECT_TRUE(store.storageStatus().degraded);
  }
  FallbackFile file(folder.path() / "tikranext-fallback.json");
  EXPECT_NE(file.get("tikranext-v1").value_or("").find("limited"), std::string::npos);
  EXPECT_TRUE(file.get("tikranext-file|current|tikranext.notes|n.md"));

  StateStore again(site);
  EXPECT_EQ(again.initializeStorage({.forceLimitedMode = true}).state.company.name, "limited");
  EXPECT_EQ(again.readFile("tikranext.notes", "n.md"), "note");
}

// A reset removes every listed product key, including the legacy, per-workspace and crypto keys,
// and leaves the foreign one. It also empties the session, deletes every record, the registry and
// the files, and ends with a registry of one workspace.
TEST(StoreStartup, ResetRemovesEveryProductKeyAndAllRecords) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  store.initializeStorage();
  const auto other = workspace::createWorkspace(store, testing::request("self_managed", "x"));
  store.writeFile("tikranext.notes", "a.md", "a");
  auto& preferences = site.preferences();
  for (const char* key : {"tikranext-theme", "tikralite-theme", "tikranext.mail.credentials@ws_x",
                          "tikranext-data-crypto-v1", "project-time-tracker-v1",
                          "tikranext.week-calendar.view", "tikranext-backup-folder"}) {
    preferences.set(key, "1");
  }
  preferences.set("foreign-key", "stays");
  site.session().set("tikranext.mail.credentials", "secret");
  store.resetAllStorage();

  EXPECT_EQ(preferences.keys(""), std::vector<std::string>{"foreign-key"});
  EXPECT_TRUE(site.session().keys("").empty());
  Database database(folder.path() / "tikranext.db");
  EXPECT_FALSE(database.readState("current"));
  EXPECT_FALSE(database.readState(other.recordId));
  EXPECT_FALSE(database.readMeta("workspaces"));
  EXPECT_TRUE(database.filesOf("current").empty());
  EXPECT_EQ(store.registry().workspaces.size(), 1u);
}

}  // namespace
}  // namespace tikra::store
