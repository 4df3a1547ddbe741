// Making and restoring backups through the real dispatcher on real storage: the backup folder
// from the preferences receives the safety backup before anything changes, a safety backup that
// cannot be stored stops the restore, and backups that cannot be restored are refused before.
#include "host/commands/backup_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/safety/encrypted_backup.h"
#include "host/backup_folder/backup_folder.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

namespace fs = std::filesystem;
using bridge::Json;

// Fixed clock value handed to the commands; the backup file names and lastBackupAt are derived
// from it, which keeps the expected names predictable.
constexpr model::Ms kNow = 1743424530000;

class BackupCommandsTest : public StorageTestHost {
 protected:
  // Members are initialized before this body runs, so `folder` and `page` already exist here;
  // storage is initialized through the page before any test sends commands.
  BackupCommandsTest() {
    commands::registerBackupCommands(
        *dispatcher, *sessions, host::Downloads(delivery, downloadsFolder), [] { return kNow; });
    fs::create_directories(folder);
    value(*page, "storage_initialize");
  }

  // Adds a project with id "p_<name>" through the session's tracker, then flushes persistence so
  // the change is written before the next command runs.
  void addProject(const std::string& name) {
    auto& tracker = sessions->of(*page->session)->tracker();
    tracker.change([name](model::State& state) {
      model::Project project;
      project.id = "p_" + name;
      project.name = name;
      state.projects.push_back(project);
    });
    tracker.flushPersistence();
  }

  std::vector<std::string> projectNames() {
    std::vector<std::string> names;
    for (const auto& project : sessions->of(*page->session)->tracker().state().projects) {
      names.push_back(project.name);
    }
    return names;
  }

  // Sorted so that comparisons never depend on the order in which the directory lists its entries.
  std::vector<std::string> folderNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const fs::path folder = root / "backups";
  std::unique_ptr<Page> page = openPage();
};

TEST_F(BackupCommandsTest, RestoresFromTheFolderAfterASafetyBackupThere) {
  // With the backup folder preference set, the safety backup that a restore makes lands in the
  // same folder as the stored backups.
  value(*page, "prefs_set", {{"key", "tikranext.backupFolder"}, {"value", folder.string()}});
  addProject("Before");
  const auto stored = value(*page, "backup_store", {{"folder", folder.string()}});
  const auto name = stored["fileName"].get<std::string>();
  EXPECT_EQ(stored["encrypted"], false);
  EXPECT_TRUE(name.starts_with("tikranext-backup-2025-03-31-")) << name;
  EXPECT_TRUE(name.ends_with("-ws_default.plain.json")) << name;
  EXPECT_EQ(sessions->of(*page->session)->tracker().state().settings.lastBackupAt, kNow);
  // The same second again: the next attempt's name.
  const auto again = value(*page, "backup_store", {{"folder", folder.string()}});
  // A second store within the same clock value gets a "-1" before the extension instead of
  // replacing the first file.
  EXPECT_TRUE(again["fileName"].get<std::string>().ends_with("-ws_default-1.plain.json"));

  addProject("After");
  // Inspecting reads the backup from the folder by name; a null problem means nothing in it would
  // block a restore.
  const auto inspected =
      value(*page, "backup_inspect", {{"folder", folder.string()}, {"fileName", name}});
  EXPECT_EQ(inspected["problem"], nullptr);
  EXPECT_EQ(inspected["workspace"]["id"], "ws_default");
  EXPECT_EQ(inspected["holdsData"], true);

  const auto restored =
      value(*page, "backup_restore",
            {{"folder", folder.string()}, {"fileName", name}, {"mode", "everything"}});
  EXPECT_EQ(restored["droppedTotal"], 0);
  const auto safetyName = restored["safety"]["fileName"].get<std::string>();
  EXPECT_TRUE(safetyName.starts_with("tikranext-safety-backup-")) << safetyName;
  // Only "Before" remains: the restore replaced the state with the backup taken before "After" was
  // added.
  EXPECT_EQ(projectNames(), std::vector<std::string>{"Before"});
  // A restored state counts as past onboarding.
  EXPECT_TRUE(sessions->of(*page->session)->tracker().state().settings.onboardingCompleted);

  // The safety backup holds the state the restore replaced.
  const auto safety = Json::parse(host::readBackup(folder.string(), safetyName));
  EXPECT_EQ(safety["data"]["projects"].size(), 2u);
  // Three files: the two stored backups and the safety backup.
  EXPECT_EQ(folderNames().size(), 3u);
}

TEST_F(BackupCommandsTest, ASafetyBackupThatCannotBeStoredStopsTheRestore) {
  addProject("Before");
  // The backup's text is read out here so the restore below takes it as text rather than by file
  // name.
  const auto text = host::readBackup(
      folder.string(),
      value(*page, "backup_store", {{"folder", folder.string()}})["fileName"].get<std::string>());
  addProject("After");
  // The preference now names a folder that does not exist, so the safety backup cannot be stored,
  // the restore is refused, and both projects stay.
  value(*page, "prefs_set",
        {{"key", "tikranext.backupFolder"}, {"value", (root / "unplugged").string()}});
  const auto refused = error(*page, "backup_restore", {{"text", text}, {"mode", "dataOnly"}});
  EXPECT_EQ(refused["error"], "errors.safetyBackupFailed");
  EXPECT_EQ(projectNames(), (std::vector<std::string>{"Before", "After"}));
}

TEST_F(BackupCommandsTest, RefusesWhatCannotBeRestoredBeforeAnythingIsWritten) {
  addProject("Current");
  value(*page, "prefs_set", {{"key", "tikranext.backupFolder"}, {"value", folder.string()}});
  // A format-version-2 envelope whose encryption block matches no key held here, so any restore
  // without the right password fails with the mismatch code.
  const Json encrypted = {{"format", "tikranext-backup"},
                          {"formatVersion", 2},
                          {"encryption",
                           {{"enc", "aes-256-gcm"},
                            {"kdf", "pbkdf2-sha256"},
                            {"iterations", 310000},
                            {"salt", "c2FsdA=="},
                            {"iv", "aXY="},
                            {"ct", "Y3Q="}}}};
  // Each text with the error key its restore must give: a backup lacking required entries, a
  // top-level array, truncated JSON, 100000 levels of nesting, and the encrypted envelope.
  const struct {
    std::string text;
    std::string key;
  } cases[] = {
      {R"({"format":"tikranext-backup","formatVersion":1,"data":{"projects":[]}})",
       "errors.backupMissingEntries"},
      {"[1,2]", "errors.invalidBackup"},
      {"{\"projects\": [", "errors.backupReadFailed"},
      {std::string(100000, '[') + std::string(100000, ']'), "errors.backupReadFailed"},
      {encrypted.dump(), "backup.password.mismatch"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error(*page, "backup_restore", {{"text", c.text}, {"mode", "everything"}})["error"],
              c.key);
  }
  // Inspecting the same envelope does not fail; it reports that a password is needed.
  EXPECT_EQ(value(*page, "backup_inspect", {{"text", encrypted.dump()}})["needsPassword"], true);
  // No refused restore wrote a safety backup, and the state is unchanged.
  EXPECT_TRUE(folderNames().empty());
  EXPECT_EQ(projectNames(), std::vector<std::string>{"Current"});
}

class EncryptedBackupCommandsTest : public BackupCommandsTest {
 protected:
  // The password is set starting from an empty current one, then encryption is turned on, so every
  // backup stored afterwards is encrypted.
  EncryptedBackupCommandsTest() {
    value(*page, "security_set_password", {{"current", ""}, {"password", kPassword}});
    value(*page, "security_set_encryption", {{"on", true}, {"current", kPassword}});
  }

  // A backup made in another installation with the same password (another salt).
  static std::string foreignBackup(const std::vector<std::string>& projects) {
    // A new key from the same password with only 1000 iterations; its parameters differ from the
    // installation's own.
    auto made = safety::createDataKey(kPassword, 1000);
    model::State state = model::createEmptyState();
    for (const auto& name : projects) {
      model::Project project;
      project.id = "p_" + name;
      project.name = name;
      state.projects.push_back(project);
    }
    safety::BackupOptions options;
    options.nowMs = kNow;
    return safety::encryptBackup(state, options, {std::move(made.key), std::move(made.parameters)});
  }

  // A password with non-ASCII characters.
  static constexpr const char* kPassword = "Grüße sicher";
};

TEST_F(EncryptedBackupCommandsTest, OwnBackupsAreEncryptedAndRestoreWithoutAPassword) {
  addProject("Before");
  const auto stored = value(*page, "backup_store", {{"folder", folder.string()}});
  EXPECT_EQ(stored["encrypted"], true);
  const auto name = stored["fileName"].get<std::string>();
  EXPECT_TRUE(name.ends_with(".enc.json")) << name;
  const auto text = host::readBackup(folder.string(), name);
  // The project name never appears in the stored file's text.
  EXPECT_EQ(text.find("Before"), std::string::npos);
  EXPECT_EQ(Json::parse(text)["formatVersion"], 2);

  // For each mode, "After" is added and then undone by restoring, without a password, since the
  // backup was made with this installation's key.
  for (const char* mode : {"everything", "dataOnly"}) {
    addProject("After");
    const auto inspected = value(*page, "backup_inspect", {{"text", text}});
    EXPECT_EQ(inspected["needsPassword"], false) << mode;
    EXPECT_EQ(inspected["problem"], nullptr) << mode;
    EXPECT_EQ(inspected["workspace"]["id"], "ws_default") << mode;
    value(*page, "backup_restore", {{"text", text}, {"mode", mode}});
    EXPECT_EQ(projectNames(), std::vector<std::string>{"Before"}) << mode;
  }
}

TEST_F(EncryptedBackupCommandsTest, AForeignBackupNeedsItsPasswordAndAWrongOneChangesNothing) {
  addProject("Current");
  value(*page, "prefs_set", {{"key", "tikranext.backupFolder"}, {"value", folder.string()}});
  const auto text = foreignBackup({"Foreign"});
  EXPECT_EQ(value(*page, "backup_inspect", {{"text", text}})["needsPassword"], true);
  // A wrong password does not make inspection fail; it still reports that a password is needed.
  const auto wrong = value(*page, "backup_inspect", {{"text", text}, {"password", "Grüße falsch"}});
  EXPECT_EQ(wrong["needsPassword"], true);
  EXPECT_EQ(error(*page, "backup_restore",
                  {{"text", text}, {"password", "Grüße falsch"}, {"mode", "everything"}})["error"],
            "backup.password.mismatch");
  // Leaving the password out gives the same refusal as a wrong one.
  EXPECT_EQ(error(*page, "backup_restore", {{"text", text}, {"mode", "everything"}})["error"],
            "backup.password.mismatch");
  // Neither refused restore wrote a safety backup.
  EXPECT_TRUE(folderNames().empty());
  EXPECT_EQ(projectNames(), std::vector<std::string>{"Current"});

  const auto right = value(*page, "backup_inspect", {{"text", text}, {"password", kPassword}});
  EXPECT_EQ(right["needsPassword"], false);
  EXPECT_EQ(right["problem"], nullptr);
  value(*page, "backup_restore", {{"text", text}, {"password", kPassword}, {"mode", "everything"}});
  EXPECT_EQ(projectNames(), std::vector<std::string>{"Foreign"});
  // The safety backup of the replaced state is encrypted with the key here.
  ASSERT_EQ(folderNames().size(), 1u);
  EXPECT_TRUE(folderNames()[0].ends_with(".enc.json")) << folderNames()[0];
}

}  // namespace
}  // namespace tikra::testing
