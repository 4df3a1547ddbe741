// The backup document, its validation and the reading of chosen backup texts.
#include <gtest/gtest.h>

#include "core/model/state_json.h"
#include "core/safety/backup_document.h"
#include "core/safety/backup_names.h"
#include "core/safety/backup_service.h"
#include "core/safety/backup_size.h"
#include "core/safety/backup_validation.h"
#include "core/safety/crypto.h"
#include "core/safety/encrypted_backup.h"
#include "core/util/json_indent.h"
#include "core/util/user_error.h"

namespace tikra::safety {
namespace {

using model::Json;

// Returns the key of a thrown UserError, or "none" when the action completes; any other exception
// escapes and fails the test.
std::string errorKeyOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.key();
  }
  return "none";
}

// Each case gives the problem code that validateBackup returns, or nullopt when the document is
// accepted. The pairs show the order of the checks: a too-new version wins over encryption, a
// missing version counts as too new, and a version written as the text "2" is accepted.
TEST(BackupValidation, ProblemCodesInTheirOrder) {
  // Builds a version-1 backup header and merges the extra members over it, so a case can override
  // formatVersion or leave out data.
  const auto format = [](Json extra) {
    Json document = {{"format", "tikranext-backup"}, {"formatVersion", 1}};
    document.update(extra);
    return document;
  };
  const Json state = {{"projects", Json::array()}, {"entries", Json::array()}};
  struct Case {
    const char* what;
    Json document;
    std::optional<std::string> problem;
  };
  // Documents without a format member are read as a bare state or a legacy export. A bare state
  // may omit entries, but a backup's data may not. A legacy key may hold the state object or its
  // JSON text, and that text must parse.
  const Case cases[] = {
      {"a plain backup", format({{"data", state}}), std::nullopt},
      {"another format", {{"format", "other"}, {"data", state}}, "invalidBackup"},
      {"a format that is no text", {{"format", 1}, {"data", state}}, "invalidBackup"},
      {"too new", format({{"formatVersion", 3}, {"data", state}}), "backupFormatTooNew"},
      {"no version", {{"format", "tikranext-backup"}, {"data", state}}, "backupFormatTooNew"},
      {"a version that is no number", format({{"formatVersion", "x"}}), "backupFormatTooNew"},
      {"a version in text", format({{"formatVersion", "2"}, {"data", state}}), std::nullopt},
      {"encrypted", format({{"formatVersion", 2}, {"encryption", {}}}), "backupEncrypted"},
      {"too new before encrypted", format({{"formatVersion", 9}, {"encryption", {}}}),
       "backupFormatTooNew"},
      {"no state", format({{"data", {{"other", 1}}}}), "invalidBackup"},
      {"a state that is a list", format({{"data", Json::array()}}), "invalidBackup"},
      {"no object", Json::array({1, 2}), "invalidBackup"},
      {"a bare number", 5, "invalidBackup"},
      {"projects missing", format({{"data", {{"entries", Json::array()}}}}),
       "backupMissingProjects"},
      {"projects as object",
       {{"projects", Json::object()}, {"entries", Json::array()}},
       "backupMissingProjects"},
      {"entries missing from a backup", format({{"data", {{"projects", Json::array()}}}}),
       "backupMissingEntries"},
      {"entries missing from a bare state", {{"projects", Json::array()}}, std::nullopt},
      {"entries as text", {{"projects", Json::array()}, {"entries", "x"}}, "backupMissingEntries"},
      {"a legacy export", {{"tikranext-v1", state}}, std::nullopt},
      {"a legacy export as text", {{"tikralite-v1", state.dump()}}, std::nullopt},
      {"a legacy export of broken text", {{"tikralite-v1", "{"}}, "invalidBackup"},
      {"a legacy key holding a number", {{"project-time-tracker-v1", 4}}, "invalidBackup"},
  };
  for (const auto& c : cases) EXPECT_EQ(validateBackup(c.document), c.problem) << c.what;
}

// Puts each wrong JSON type into each member that validation may read, to show both checks return
// a result instead of throwing on a type mismatch.
TEST(BackupValidation, WrongTypesInEveryMemberNeverThrow) {
  const Json wrong[] = {nullptr, true, 1.5, "text", Json::array({1}), Json::object()};
  for (const char* member : {"format", "formatVersion", "encryption", "data", "projects", "entries",
                             "tikranext-v1", "workspace", "scope", "files"}) {
    for (const auto& value : wrong) {
      Json document = {{"format", "tikranext-backup"},
                       {"formatVersion", 1},
                       {"data", {{"projects", Json::array()}, {"entries", Json::array()}}}};
      // operator[] replaces the member when present and adds it otherwise, so members absent from
      // the base document are covered too.
      document[member] = value;
      EXPECT_NO_THROW(validateBackup(document)) << member << " = " << value.dump();
      EXPECT_NO_THROW(isEncryptedBackup(document)) << member << " = " << value.dump();
    }
  }
}

// With no depth argument, indentJson must match dump(2). With 1, only top-level members get their
// own lines; with 2, array c is also broken up while its elements stay compact. Brackets, commas,
// colons and escaped quotes or backslashes inside strings must not count as structure.
TEST(BackupDocument, IndentsLikeTheStandardTwoSpaceLayout) {
  const Json value = Json::parse(
      R"({"a":[],"b":{},"c":[1,{"d":"x,y:{[\"]}"},[[]]],"e":{"f":null,"g":true},"h":"\\"})");
  EXPECT_EQ(indentJson(value.dump()), value.dump(2));
  EXPECT_EQ(indentJson(value.dump(), 1),
            "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [1,{\"d\":\"x,y:{[\\\"]}\"},[[]]],\n"
            "  \"e\": {\"f\":null,\"g\":true},\n  \"h\": \"\\\\\"\n}");
  EXPECT_NE(indentJson(value.dump(), 2)
                .find("\"c\": [\n    1,\n    {\"d\":\"x,y:{[\\\"]}\"},\n    [[]]\n  ],"),
            std::string::npos)
      << indentJson(value.dump(), 2);
}

// The options fill every top-level member; the mail plugin's deviceSecrets must be dropped unless
// includeDeviceSecrets is set.
TEST(BackupDocument, WritesTheMembersInOrderWithoutDeviceSecrets) {
  model::State state = model::createEmptyState();
  state.plugins.settings["tikranext.mail"] = {{"host", "h"}, {"deviceSecrets", {{"pw", "x"}}}};
  BackupOptions options;
  options.nowMs = 1743424530123;  // 2025-03-31T12:35:30.123Z
  options.preferences = {"de", "dark"};
  workspace::WorkspaceRecord record;
  record.id = "ws_default";
  record.name = "Office";
  options.workspace = record;
  options.files = {{"tikranext.notes", "a.md", "text"}};
  model::Project project;
  project.id = "p1";
  project.name = "Site";
  state.projects.push_back(project);
  const auto text = createBackup(state, options);
  const auto document = Json::parse(text);
  // Laid out down to the records, each of which stays on one line.
  EXPECT_TRUE(text.starts_with("{\n  \"application\": \"TikraNext\",\n  \"format\""));
  EXPECT_NE(text.find("\n  \"data\": {\n    \"version\": "), std::string::npos);
  EXPECT_NE(text.find("\n    \"projects\": [\n      {\"id\":\"p1\",\"name\":\"Site\","),
            std::string::npos)
      << text;
  std::vector<std::string> keys;
  // The comparison relies on items() keeping the written order, which the expected list shows is
  // not alphabetical.
  for (const auto& [key, value] : document.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"application", "format", "formatVersion", "exportedAt",
                                            "storageKey", "preferences", "workspace", "scope",
                                            "data", "files"}));
  // nowMs is written as a UTC timestamp with milliseconds.
  EXPECT_EQ(document["exportedAt"], "2025-03-31T12:35:30.123Z");
  // The record is written with a type, self_managed here, where the record's type was left unset.
  EXPECT_EQ(document["workspace"], Json::parse(R"({"id":"ws_default","name":"Office",
                                                   "type":"self_managed"})"));
  // scope summarises the export: one workspace, secrets excluded, and a file count matching the
  // one file given.
  EXPECT_EQ(document["scope"],
            Json::parse(R"({"workspaces":"one","deviceSecrets":false,"files":1})"));
  EXPECT_EQ(document["data"]["plugins"]["settings"]["tikranext.mail"], Json({{"host", "h"}}));
  EXPECT_EQ(document["files"][0]["name"], "a.md");
  EXPECT_EQ(validateBackup(document), std::nullopt);

  // Second pass: with no files the member is left out rather than written empty, a missing
  // workspace becomes null, and secrets are kept.
  options.files.clear();
  options.workspace.reset();
  options.includeDeviceSecrets = true;
  const auto bare = Json::parse(createBackup(state, options));
  EXPECT_FALSE(bare.contains("files"));
  EXPECT_TRUE(bare["workspace"].is_null());
  EXPECT_EQ(bare["data"]["plugins"]["settings"]["tikranext.mail"]["deviceSecrets"]["pw"], "x");
}

TEST(BackupDocument, FileNames) {
  // Names use the local time of the TZ zone, so the test only runs in the two zones whose expected
  // time it knows and skips elsewhere.
  const model::Ms at = 1743424530000;  // 14:35:30 in Berlin, 08:35:30 in New York
  const auto zone = std::string(std::getenv("TZ") ? std::getenv("TZ") : "");
  const std::string time = zone == "America/New_York" ? "083530" : "143530";
  if (zone != "Europe/Berlin" && zone != "America/New_York") GTEST_SKIP() << "zone " << zone;
  EXPECT_EQ(backupDownloadName(at, false), "tikranext-backup-2025-03-31.plain.json");
  EXPECT_EQ(backupDownloadName(at, true), "tikranext-backup-2025-03-31.enc.json");
  EXPECT_EQ(safetyBackupDownloadName(at, false),
            "tikranext-safety-backup-2025-03-31-" + time + ".plain.json");
  // The first flag selects the safety prefix and the second the enc suffix; a nonzero last
  // argument is appended as a dash and the number.
  EXPECT_EQ(folderBackupName(false, false, at, "ws_default", 0),
            "tikranext-backup-2025-03-31-" + time + "-ws_default.plain.json");
  // Characters such as dash and dot are dropped from the workspace id, so ws_a-b.c becomes ws_abc.
  EXPECT_EQ(folderBackupName(true, true, at, "ws_a-b.c", 1),
            "tikranext-safety-backup-2025-03-31-" + time + "-ws_abc-1.enc.json");
  // A long workspace id is cut to 40 characters, and an empty one is left out together with its
  // dash.
  EXPECT_EQ(folderBackupName(false, false, at, std::string(50, 'x'), 0),
            "tikranext-backup-2025-03-31-" + time + "-" + std::string(40, 'x') + ".plain.json");
  EXPECT_EQ(folderBackupName(false, false, at, "", 0),
            "tikranext-backup-2025-03-31-" + time + ".plain.json");
}

// Each malformed text must end in a UserError key, not a crash. Broken JSON and 200000 open
// brackets, alone or closed, give backupReadFailed. One byte over kBackupSizeLimit gives
// importFileTooLarge, so size is checked before parsing; the all-space text would otherwise fail
// as unreadable.
TEST(BackupText, CraftedTextsAreRefusedQuickly) {
  EXPECT_EQ(errorKeyOf([] { parseBackupText("{not json"); }), "errors.backupReadFailed");
  EXPECT_EQ(errorKeyOf([] { parseBackupText(std::string(200000, '[')); }),
            "errors.backupReadFailed");
  EXPECT_EQ(
      errorKeyOf([] { parseBackupText(std::string(200000, '[') + std::string(200000, ']')); }),
      "errors.backupReadFailed");
  EXPECT_EQ(errorKeyOf([] { parseBackupText(std::string(kBackupSizeLimit + 1, ' ')); }),
            "errors.importFileTooLarge");
  // A text just under the limit is read.
  const std::string note(63 * 1024 * 1024, 'n');
  const auto big = parseBackupText(R"({"projects":[],"entries":[],"note":")" + note + "\"}");
  // Reading the whole string back shows it was not truncated.
  EXPECT_EQ(big["note"].get_ref<const std::string&>().size(), note.size());
  // Deep nesting inside a string is only text.
  EXPECT_NO_THROW(parseBackupText("{\"a\":\"" + std::string(10000, '[') + "\"}"));
}

// isEncryptedBackup needs the backup format and a complete envelope. Iterations may be numeric
// text such as "310000" but not other text, and a missing iv alone is enough to reject it.
TEST(EncryptedBackup, RecognisedByTheEnvelopeShape) {
  const Json envelope = {{"enc", "aes-256-gcm"}, {"kdf", "pbkdf2-sha256"}, {"iterations", "310000"},
                         {"salt", "c2FsdA=="},   {"iv", "aXY="},           {"ct", "Y3Q="}};
  const Json encrypted = {
      {"format", "tikranext-backup"}, {"formatVersion", 2}, {"encryption", envelope}};
  EXPECT_TRUE(isEncryptedBackup(encrypted));
  Json damaged = encrypted;
  damaged["encryption"]["iterations"] = "many";
  EXPECT_FALSE(isEncryptedBackup(damaged));
  damaged = encrypted;
  damaged["encryption"].erase("iv");
  EXPECT_FALSE(isEncryptedBackup(damaged));
  damaged = encrypted;
  damaged["format"] = "other";
  EXPECT_FALSE(isEncryptedBackup(damaged));
  // Well formed, but nothing opens it: no key, and no password fits.
  EXPECT_EQ(decryptBackup(encrypted, {}), std::nullopt);
  const Secret password(std::string("irgendein Passwort"));
  // Failure to open comes back as nullopt, not as an exception.
  EXPECT_EQ(decryptBackup(encrypted, {}, &password), std::nullopt);
}

// A state and options with non-ASCII names, a team-member workspace, a file and a device secret
// let the tests check what encryption hides and what decryption restores.
class EncryptedBackupTest : public ::testing::Test {
 protected:
  // Derives a key with 1000 iterations; two keys from one password differ, which the cases below
  // rely on.
  static BackupKey keyFor(std::string_view password) {
    auto made = createDataKey(password, 1000);
    return {std::move(made.key), std::move(made.parameters)};
  }

  EncryptedBackupTest() {
    state.plugins.settings["tikranext.mail"] = {{"host", "h"}, {"deviceSecrets", {{"pw", "x"}}}};
    model::Project project;
    project.id = "p1";
    project.name = "Kunde Müller";
    state.projects.push_back(project);
    options.nowMs = 1743424530123;
    options.preferences = {"de", "dark"};
    workspace::WorkspaceRecord record;
    record.id = "ws_team";
    record.name = "Büro Nord";
    record.type = workspace::WorkspaceType::TeamMember;
    options.workspace = record;
    options.files = {{"tikranext.notes", "a.md", "text"}};
  }

  model::State state = model::createEmptyState();
  BackupOptions options;
  const BackupKey key = keyFor("richtiges Passwort");
};

// Only the listed members stay readable. Every name, id, file name and device secret must be
// missing from the raw text. The envelope carries the key's salt and iteration count, so a
// password can rebuild the key.
TEST_F(EncryptedBackupTest, OnlyApplicationFormatTimeScopeAndTypeStayReadable) {
  const auto text = encryptBackup(state, options, key);
  const auto document = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [member, value] : document.items()) keys.push_back(member);
  EXPECT_EQ(keys, (std::vector<std::string>{"application", "format", "formatVersion", "exportedAt",
                                            "scope", "workspaceType", "encryption"}));
  EXPECT_TRUE(text.starts_with("{\n  \"application\": \"TikraNext\",\n"));
  EXPECT_EQ(document["formatVersion"], 2);
  EXPECT_EQ(document["exportedAt"], "2025-03-31T12:35:30.123Z");
  EXPECT_EQ(document["workspaceType"], "team_member");
  // Secrets are included in the encrypted form; the next test confirms this against a plain backup
  // made with includeDeviceSecrets.
  EXPECT_EQ(document["scope"]["deviceSecrets"], true);
  EXPECT_EQ(document["encryption"]["salt"], key.parameters->salt);
  EXPECT_EQ(document["encryption"]["iterations"], 1000);
  for (const char* hidden : {"Müller", "Büro", "ws_team", "deviceSecrets\":{", "a.md"}) {
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
  }
  EXPECT_TRUE(isEncryptedBackup(document));
  // validateBackup still refuses an encrypted document; it has to be decrypted first.
  EXPECT_EQ(validateBackup(document), "backupEncrypted");
  // An empty BackupKey cannot encrypt and throws CryptoError.
  EXPECT_THROW(encryptBackup(state, options, {}), CryptoError);
}

TEST_F(EncryptedBackupTest, OpensToThePlainDocumentWithSecrets) {
  const auto document = Json::parse(encryptBackup(state, options, key));
  // The decrypted document must equal this plain backup with secrets, so decryption restores the
  // full plain form.
  options.includeDeviceSecrets = true;
  const auto plain = Json::parse(createBackup(state, options));
  const Secret right(std::string("richtiges Passwort"));
  const Secret wrong(std::string("falsches Passwort"));
  const auto elsewhere = keyFor("richtiges Passwort");  // same password, another salt
  struct Case {
    const char* what;
    BackupKey key;
    const Secret* password;
    bool opens;
  };
  // A right password opens the backup with no key or another key, so it is derived again from the
  // envelope. A key alone opens only if it did the encrypting. A wrong password fails even with
  // the right key present.
  const Case cases[] = {
      {"the current key", key, nullptr, true},
      {"the password, without a key here", {}, &right, true},
      {"the password, with another key here", elsewhere, &right, true},
      {"a wrong password", key, &wrong, false},
      {"another key without a password", elsewhere, nullptr, false},
      {"no key and no password", {}, nullptr, false},
  };
  for (const auto& c : cases) {
    const auto opened = decryptBackup(document, c.key, c.password);
    ASSERT_EQ(opened.has_value(), c.opens) << c.what;
    if (opened) {
      EXPECT_EQ(*opened, plain) << c.what;
    }
  }
  EXPECT_EQ(validateBackup(plain), std::nullopt);
}

// Each case sets one envelope member to a malformed or out-of-range value. Every one must give
// nullopt, with and without the password, rather than throwing or deriving for a long time.
TEST_F(EncryptedBackupTest, CraftedEnvelopesOpenToNothingQuickly) {
  const auto document = Json::parse(encryptBackup(state, options, key));
  const Secret right(std::string("richtiges Passwort"));
  const auto crafted = [&](const char* member, Json value) {
    // Copies the valid document, so each case differs from it in one member only.
    auto copy = document;
    copy["encryption"][member] = std::move(value);
    return copy;
  };
  const Json cases[] = {
      crafted("iterations", 1e12), crafted("iterations", 0),           crafted("iterations", 1.5),
      crafted("iterations", -5),   crafted("salt", "kein base64 ###"), crafted("ct", "AAAA"),
      crafted("iv", ""),
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decryptBackup(c, key, &right), std::nullopt) << c["encryption"].dump();
    EXPECT_EQ(decryptBackup(c, key), std::nullopt) << c["encryption"].dump();
  }
}

}  // namespace
}  // namespace tikra::safety
