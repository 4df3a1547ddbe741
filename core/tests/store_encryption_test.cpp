/*
 * Tests turning data encryption on, changing its key and turning it off. Every state record, its
 * member and record rows, and the workspace registry must be resealed under the new key. The key
 * parameters stored in preferences must follow, and no row may stay plain while encryption is on.
 * The helpers open the database directly: readAll decodes each record and the registry with a
 * given codec, plainRows counts unsealed rows, and storedParameters reads the parameters pref.
 * Further tests cover a failing commit hook, writes after a pass, limited mode, and a spawned
 * helper process killed at random moments of a pass. After each kill exactly one password must
 * open everything.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "core/model/state_json.h"
#include "core/safety/data_key.h"
#include "core/store/pref_keys.h"
#include "core/store/state_store.h"
#include "core/store/stored_value.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/spawned_helper.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/workspace/workspaces.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

// A low derivation count keeps the many keys these tests make quick.
constexpr double kQuickKey = 1000;
constexpr std::string_view kSecretNote = "Kündigung besprechen 🤫";

// Every call draws a new salt, so two calls with one password give different keys.
safety::NewDataKey keyOf(const char* password) {
  return safety::createDataKey(password, kQuickKey);
}

std::vector<std::string> recordIds(Database& database) {
  std::vector<std::string> ids;
  // Ordering by id keeps the record order stable between reads.
  Statement statement(database.connection(), "SELECT id FROM state ORDER BY id");
  while (statement.step()) ids.push_back(statement.text(0));
  return ids;
}

// Every record's document and the registry, as they read with `codec`; throws when any of
// them does not open.
std::map<std::string, std::string> readAll(const std::filesystem::path& folder,
                                           const EnvelopeCodec* codec) {
  Database database(folder / "tikranext.db");
  std::map<std::string, std::string> read;
  for (const auto& id : recordIds(database)) {
    // readDocument streams the record's text through the callback. wholeText collects it so the
    // documents can be compared as strings.
    database.stateRows().readDocument(
        id, codec, [&](const StateHead&, TextSource& text) { read[id] = wholeText(text); });
  }
  // The registry is decoded and dumped to text so it can be compared in the same map as the
  // records.
  read["registry"] = readStoredValue(database.readMeta(kRegistryId)->data, codec,
                                     StoredValuePlace::MetaRecord, kRegistryId)
                         .dump();
  return read;
}

// How many rows (members, records, whole texts, the registry) lie in plain text.
std::int64_t plainRows(const std::filesystem::path& folder) {
  Database database(folder / "tikranext.db");
  // Adds up unsealed member rows, unsealed record rows, whole-text state rows whose data lacks the
  // cipher name, and the registry row if its data lacks it. Zero means nothing lies in plain text.
  Statement statement(
      database.connection(),
      "SELECT (SELECT count(*) FROM state_members WHERE NOT sealed) + "
      "(SELECT count(*) FROM state_records WHERE NOT sealed) + "
      "(SELECT count(*) FROM state WHERE NOT in_rows AND data NOT LIKE '%aes-256-gcm%')"
      " + (SELECT count(*) FROM meta WHERE id = 'workspaces' AND "
      "data NOT LIKE '%aes-256-gcm%')");
  statement.step();
  return statement.int64(0);
}

std::optional<safety::KeyParameters> storedParameters(const std::filesystem::path& folder) {
  Database database(folder / "tikranext.db");
  const auto text = database.readPref(kDataCryptoKey);
  // Without the pref there are no parameters, which is how "encryption off" shows.
  return text ? safety::parseKeyParameters(*text) : std::nullopt;
}

// A default workspace with `entries` noted entries and a second workspace with a company.
void fillFolder(const std::filesystem::path& folder, int entries) {
  StorageSite site(folder);
  StateStore store(site);
  // Storage must be initialised before persistState.
  store.initializeStorage();
  auto state = testing::stateWithProject();
  for (int i = 0; i < entries; ++i) {
    auto entry = testing::entryNamed("e" + std::to_string(i), i);
    entry.note = std::string(kSecretNote) + " " + std::to_string(i);
    state.entries.push_back(entry);
  }
  // persistState returns a future. get() waits for the write and gives its success.
  ASSERT_TRUE(store.persistState(state).get());
  // The second workspace adds a second state record, so readAll finds two records plus the
  // registry.
  workspace::createWorkspace(store, testing::request("self_managed", "Zweitbüro"));
}

TEST(StoreEncryption, OnChangeAndOffReSealEveryRecordAndTheRegistryWithTheirParameters) {
  TempFolder folder;
  fillFolder(folder.path(), 3);
  const auto plain = readAll(folder.path(), nullptr);
  ASSERT_EQ(plain.size(), 3u) << "two workspaces and the registry";
  StorageSite site(folder.path());
  StateStore store(site);
  store.initializeStorage();
  const auto a = keyOf("password A");
  const auto b = keyOf("password B");

  // Turning encryption on takes the key and the text of its parameters. Both the rows and the
  // stored pref change in this one call.
  store.changeDataEncryption(a.key, a.parameters.toText());
  EXPECT_TRUE(store.dataKeyActive());
  EXPECT_EQ(plainRows(folder.path()), 0);
  EXPECT_EQ(storedParameters(folder.path())->salt, a.parameters.salt);
  EXPECT_EQ(readAll(folder.path(), a.key.get()), plain);
  // Once everything is sealed, reading without a key fails as locked instead of returning
  // ciphertext.
  EXPECT_THROW(readAll(folder.path(), nullptr), StorageLockedError);

  store.changeDataEncryption(b.key, b.parameters.toText());
  EXPECT_EQ(plainRows(folder.path()), 0);
  EXPECT_EQ(storedParameters(folder.path())->salt, b.parameters.salt);
  EXPECT_EQ(readAll(folder.path(), b.key.get()), plain);
  // After the change to B, key A opens nothing. The stored parameters also no longer unlock with
  // password A.
  EXPECT_ANY_THROW(readAll(folder.path(), a.key.get()));
  EXPECT_FALSE(safety::unlockDataKey(*storedParameters(folder.path()), "password A"));
  EXPECT_TRUE(safety::unlockDataKey(*storedParameters(folder.path()), "password B"));

  // A null key and no parameters turn encryption off. Every row is unsealed again and the pref is
  // removed.
  store.changeDataEncryption(nullptr, std::nullopt);
  EXPECT_FALSE(store.dataKeyActive());
  EXPECT_FALSE(storedParameters(folder.path()));
  EXPECT_EQ(readAll(folder.path(), nullptr), plain);
}

TEST(StoreEncryption, AFailedPassLeavesTheOldEncryptionCompleteAndTheStoreWorking) {
  TempFolder folder;
  fillFolder(folder.path(), 3);
  const auto plain = readAll(folder.path(), nullptr);
  StorageSite site(folder.path());
  StoreHooks hooks;
  bool fail = false;
  // The hook runs just before the pass commits. Throwing there stands for a write failure that
  // comes after all the resealing work.
  hooks.beforeEncryptionCommit = [&] {
    if (fail) throw std::runtime_error("disk full");
  };
  StateStore store(site, hooks);
  // The Tracker starts from the state loaded at initialisation and writes changes through the same
  // store.
  Tracker tracker(store, store.initializeStorage().state);
  const auto a = keyOf("password A");
  store.changeDataEncryption(a.key, a.parameters.toText());

  fail = true;
  const auto b = keyOf("password B");
  // Both a key change and switching off must fail and roll back completely, leaving the salt and
  // contents under A.
  EXPECT_THROW(store.changeDataEncryption(b.key, b.parameters.toText()), std::runtime_error);
  EXPECT_THROW(store.changeDataEncryption(nullptr, std::nullopt), std::runtime_error);
  EXPECT_EQ(storedParameters(folder.path())->salt, a.parameters.salt);
  EXPECT_EQ(readAll(folder.path(), a.key.get()), plain);

  // The window goes on writing with the key that stayed.
  tracker.change([](model::State& state) { state.company.name = "Nach dem Fehler"; }, {"company"});
  tracker.flushPersistence();
  EXPECT_FALSE(tracker.persistFailed());
  EXPECT_EQ(plainRows(folder.path()), 0);
  EXPECT_NE(readAll(folder.path(), a.key.get())["current"].find("Nach dem Fehler"),
            std::string::npos);
}

TEST(StoreEncryption, WritesAfterThePassAreSealedWithTheNewKeyAndOtherWindowsFollow) {
  TempFolder folder;
  fillFolder(folder.path(), 3);
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  const auto a = keyOf("password A");
  // This change is made while the data is still plain. The pass must carry it over into the sealed
  // rows.
  tracker.change([](model::State& state) { state.company.name = "Vorher"; }, {"company"});
  store.changeDataEncryption(a.key, a.parameters.toText());
  tracker.change([](model::State& state) { state.company.name = "Nachher"; }, {"company"});
  tracker.flushPersistence();
  EXPECT_FALSE(tracker.persistFailed());
  EXPECT_EQ(plainRows(folder.path()), 0);

  // A new store on the same site must be given the key before initializeStorage. Without it,
  // start-up fails as locked.
  StateStore reopened(site);
  reopened.setDataKey(a.key);
  EXPECT_EQ(reopened.initializeStorage().state.company.name, "Nachher");
  StateStore locked(site);
  EXPECT_THROW(locked.initializeStorage(), StorageLockedError);
}

TEST(StoreEncryption, LimitedModeRefusesEncryption) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  // forceLimitedMode starts the store without its database. The refusal names that requirement in
  // its code.
  store.initializeStorage({.forceLimitedMode = true});
  try {
    store.changeDataEncryption(keyOf("password A").key, "{}");
    FAIL() << "limited mode encrypted";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.code(), "data-encryption-needs-indexeddb");
  }
}

// A process killed at any moment of a password change leaves the data readable with exactly
// one of the two passwords: every record, the registry and the parameters agree.
TEST(StoreEncryption, APassKilledAtAnyMomentLeavesEverythingUnderExactlyOnePassword) {
  TempFolder folder;
  // 3000 entries make one pass long enough that a kill can land inside it.
  fillFolder(folder.path(), 3000);
  const auto plain = readAll(folder.path(), nullptr);
  {
    StorageSite site(folder.path());
    StateStore store(site);
    store.initializeStorage();
    const auto a = keyOf("password A");
    // Encryption starts under A, so every later pass switches between two encrypted states, never
    // plain.
    store.changeDataEncryption(a.key, a.parameters.toText());
  }
  const std::array<std::string, 2> passwords = {"password A", "password B"};
  // Lists the passwords that both unlock the stored parameters and read every record equal to the
  // original. A read that throws counts as not opening.
  const auto opensWith = [&] {
    std::vector<std::string> opening;
    const auto parameters = storedParameters(folder.path());
    if (!parameters) return opening;
    for (const auto& password : passwords) {
      const auto key = safety::unlockDataKey(*parameters, password);
      try {
        if (key && readAll(folder.path(), key.get()) == plain) opening.push_back(password);
      } catch (const std::exception&) {
      }
    }
    return opening;
  };
  // Index into passwords of the one the data is under now.
  std::size_t current = 0;
  // The spawned helper opens the folder with the current password and reencrypts to the other.
  // Timing starts only after its "reencrypting" line, so process start-up is not counted.
  const auto pass = [&](std::optional<std::chrono::microseconds> killAfter) {
    testing::SpawnedHelper helper(
        {folder.path().string(), passwords[current], "0", "reencrypt", passwords[1 - current]});
    EXPECT_EQ(helper.readLine(), "reencrypting");
    const auto started = std::chrono::steady_clock::now();
    if (killAfter) {
      std::this_thread::sleep_for(*killAfter);
      helper.kill();
    } else {
      EXPECT_EQ(helper.readLine(), "done");
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started);
  };
  // One whole pass, to know how long one takes here.
  const auto whole = pass(std::nullopt);
  ASSERT_EQ(opensWith(), std::vector<std::string>{passwords[1]});
  current = 1;

  int trials = 0;
  int finished = 0;
  // After a kill, exactly one password must open everything and nothing may be plain. If the
  // opening password changed, the pass had committed, and finished counts it.
  const auto killedAt = [&](std::chrono::microseconds at) {
    SCOPED_TRACE(trials);
    ++trials;
    pass(at);
    const auto opening = opensWith();
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(plainRows(folder.path()), 0);
    const std::size_t now = opening.front() == passwords[0] ? 0 : 1;
    if (now != current) ++finished;
    current = now;
  };
  // A fixed seed gives the same kill times on every run.
  std::mt19937 random(20261214);
  constexpr int kTrials = 24;
  for (int trial = 0; trial < kTrials; ++trial) {
    // Spread over the whole pass and a little past it, each at a random point of its slice.
    std::uniform_real_distribution<double> within(trial, trial + 1.0);
    killedAt(std::chrono::microseconds(static_cast<std::int64_t>(
        static_cast<double>(whole.count()) * 1.2 * within(random) / kTrials)));
  }
  // On a loaded machine a pass may take far longer or shorter than the one measured. Until
  // kills both before and after the commit were met, kill later (or earlier) still.
  double scale = 1.2;
  // Up to eight extra kills. The scale doubles while no kill came after the commit and halves
  // while every kill did, until both outcomes occur.
  for (int extra = 0; extra < 8 && (finished == 0 || finished == trials); ++extra) {
    scale = finished == 0 ? scale * 2 : scale / 2;
    killedAt(std::chrono::microseconds(
        static_cast<std::int64_t>(static_cast<double>(whole.count()) * scale)));
  }
  // Kills both before and after the commit must have been seen. Otherwise the test never exercised
  // a half-done pass.
  EXPECT_GT(finished, 0);
  EXPECT_LT(finished, trials);
}

}  // namespace
}  // namespace tikra::store
