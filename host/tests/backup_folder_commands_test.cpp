// The backup folder commands through the real dispatcher on a real folder: every name rule, size
// limit and error code, and that nothing outside the folder is ever written, read or removed.
#include "host/commands/backup_folder_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/safety/backup_size.h"
#include "host/backup_folder/backup_folder.h"
#include "host/tests/recording_session.h"
#include "host/tests/storage_test_host.h"

namespace tikra::bridge {
namespace {

namespace fs = std::filesystem;

// Binary mode, so the bytes land exactly as given, with no newline conversion.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sets both the access and modification times to `seconds`; AT_SYMLINK_NOFOLLOW changes a link
// itself rather than its target, and the assertion stops the test if the call fails.
void setModified(const fs::path& path, std::int64_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Every entry below `root` with its content (a link: its target), to prove nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto key = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      found[key] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      // Files over 4096 bytes are recorded with a marker instead of their content, so a large file
      // is never read into the map.
      found[key] = entry.file_size() > 4096 ? "large" : readFile(entry.path());
    } else {
      found[key] = "dir";
    }
  }
  return found;
}

class BackupFolderCommandsTest : public ::testing::Test {
 protected:
  // The dispatcher runs each task inline, so a command's reply is recorded before dispatch returns
  // and call can read it at once.
  BackupFolderCommandsTest() : dispatcher([](Task task) { task(); }) {
    commands::registerBackupFolderCommands(dispatcher);
    fs::create_directories(folder);
    fs::create_directories(outside);
    // The file outside the backup folder that the links below point at; it must never change.
    writeFile(outside / "secret.json", R"({"keep": true})");
    writeFile(root / "plain-file", "not a folder");
    writeFile(folder / "tikranext-backup-old.plain.json", R"({"old": 1})");
    // A link with a backup name pointing outside the folder, and a dangling link to a file that
    // must never be created.
    fs::create_symlink(outside / "secret.json", folder / "tikranext-backup-link.json");
    fs::create_symlink(outside / "nothing.json", folder / "tikranext-backup-dangling.json");
    fs::create_directories(folder / "tikranext-backup-dir.json");
    { std::ofstream big(folder / "tikranext-backup-big.json"); }
    // One byte past the size limit, which gives the tooLarge case for reading and deleting.
    fs::resize_file(folder / "tikranext-backup-big.json", safety::kBackupSizeLimit + 1);
    // Content starting with two high bytes; reading it is expected to give readFailed.
    writeFile(folder / "tikranext-backup-latin.json", "\xff\xfe{}");
    // A leftover partial file with the name that a save of "tikranext-backup-crash.json" would
    // use.
    writeFile(folder / "tikranext-backup-crash.json.partial", "half");
  }

  ~BackupFolderCommandsTest() override { fs::remove_all(root); }

  Json call(const std::string& command, Json args) {
    // Each call takes a new id, so replyTo returns the reply to this call and not an earlier one.
    dispatcher.dispatch(session, {{"id", ++lastId}, {"command", command}, {"args", args}});
    return recorder.replyTo(lastId);
  }

  // The error code, or "ok".
  std::string outcome(const std::string& command, Json args) {
    const auto reply = call(command, std::move(args));
    if (reply["ok"] == true) return "ok";
    // An error that is not a string is dumped, so an unexpected shape shows up whole in the
    // failure message.
    return reply["error"].is_string() ? reply["error"].get<std::string>() : reply["error"].dump();
  }

  // A fresh folder for each test; the destructor removes it with everything below it.
  const fs::path root = tikra::testing::freshFolder("backup-folder");
  const fs::path folder = root / "backups";
  const fs::path outside = root / "outside";
  testing::Recorder recorder;
  std::shared_ptr<Session> session = recorder.session();
  Dispatcher dispatcher;
  int lastId = 0;
};

TEST_F(BackupFolderCommandsTest, ChecksNamesFoldersAndWhatIsThere) {
  const std::string dir = folder.string();
  // With the 17-character prefix and ".json", the name with 120 middle characters is 142
  // characters long and accepted; the one with an extra "x" is 143 and refused.
  const std::string middle120(120, 'm');
  struct Case {
    std::string command;
    std::string folder;
    std::string name;
    std::string expected;
  };
  // Cases run in order and some depend on earlier ones: deleting old.plain.json a second time
  // gives notFound, and the safety-backup name saved here is read back after the loop.
  const Case cases[] = {
      // Names, checked before the folder.
      {"backup_save", "relative", "../tikranext-backup-a.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-..\\a.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-a/../../x.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-.enc.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-a.b.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-a b.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-\xc3\xa4.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-a.txt", "nameInvalid"},
      {"backup_save", dir, "backup-a.json", "nameInvalid"},
      {"backup_save", dir, "tikranext-backup-" + middle120 + "x.json", "nameInvalid"},
      {"backup_read", dir, "tikranext-backup-crash.json.partial", "nameInvalid"},
      // Folders.
      {"backup_save", "relative/backups", "tikranext-backup-a.json", "folderInvalid"},
      {"backup_save", "  ", "tikranext-backup-a.json", "folderInvalid"},
      {"backup_save", " " + dir, "tikranext-backup-a.json", "folderInvalid"},
      {"backup_save", (root / "plain-file").string(), "tikranext-backup-a.json", "folderMissing"},
      {"backup_save", (root / "gone").string(), "tikranext-backup-a.json", "folderMissing"},
      // Saving never replaces and never writes through a link.
      {"backup_save", dir, "tikranext-backup-old.plain.json", "exists"},
      {"backup_save", dir, "tikranext-backup-link.json", "exists"},
      {"backup_save", dir, "tikranext-backup-dangling.json", "exists"},
      {"backup_save", dir, "tikranext-backup-dir.json", "exists"},
      {"backup_save", dir, "tikranext-backup-crash.json", "writeFailed"},
      {"backup_save", dir, "tikranext-backup-" + middle120 + ".json", "ok"},
      {"backup_save", dir, "tikranext-safety-backup-2025-03-31-142530-ws_a_b.enc.json", "ok"},
      // Reading and deleting only plain files of the folder.
      {"backup_read", dir, "tikranext-backup-link.json", "notFound"},
      {"backup_read", dir, "tikranext-backup-dangling.json", "notFound"},
      {"backup_read", dir, "tikranext-backup-dir.json", "notFound"},
      {"backup_read", dir, "tikranext-backup-none.json", "notFound"},
      {"backup_read", dir, "tikranext-backup-big.json", "tooLarge"},
      {"backup_read", dir, "tikranext-backup-latin.json", "readFailed"},
      {"backup_read", dir, "tikranext-backup-old.plain.json", "ok"},
      {"backup_delete", dir, "tikranext-backup-link.json", "notFound"},
      {"backup_delete", dir, "tikranext-backup-dir.json", "notFound"},
      {"backup_delete", dir, "tikranext-backup-big.json", "tooLarge"},
      {"backup_delete", dir, "tikranext-backup-old.plain.json", "ok"},
      {"backup_delete", dir, "tikranext-backup-old.plain.json", "notFound"},
      {"backup_list", (root / "plain-file").string(), "", "folderMissing"},
      {"backup_list", "backups", "", "folderInvalid"},
  };
  // Snapshots taken before and after all cases prove that nothing outside the folder was written,
  // read into, or removed.
  const auto outsideBefore = snapshot(outside);
  for (const auto& c : cases) {
    Json args = {{"folder", c.folder}};
    if (c.command != "backup_list") args["fileName"] = c.name;
    // The saved content carries its own file name, so reading it back shows which save wrote it.
    if (c.command == "backup_save") args["content"] = "{\"saved\": \"" + c.name + "\"}";
    EXPECT_EQ(outcome(c.command, args), c.expected)
        << c.command << " " << c.folder << " " << c.name;
  }
  EXPECT_EQ(snapshot(outside), outsideBefore);
  // The link is still a link, the dangling link's target was never created, and no name containing
  // ".." wrote into the parent folder.
  EXPECT_TRUE(fs::is_symlink(folder / "tikranext-backup-link.json"));
  EXPECT_FALSE(fs::exists(outside / "nothing.json"));
  EXPECT_FALSE(fs::exists(root / "tikranext-backup-a.json"));
  const auto saved = folder / "tikranext-safety-backup-2025-03-31-142530-ws_a_b.enc.json";
  EXPECT_EQ(
      call("backup_read", {{"folder", dir}, {"fileName", saved.filename().string()}})["value"],
      R"({"saved": "tikranext-safety-backup-2025-03-31-142530-ws_a_b.enc.json"})");
  // Only the partial file the crash left: a save cleans up after itself.
  int partials = 0;
  // Counts files ending in ".partial"; only the fixture's leftover may remain.
  for (const auto& entry : fs::directory_iterator(folder)) {
    partials += entry.path().string().ends_with(".partial") ? 1 : 0;
  }
  EXPECT_EQ(partials, 1);
}

// Workspace ids may hold characters the names may not: the made name drops them and still
// reads back.
TEST_F(BackupFolderCommandsTest, NewBackupsOfAnyWorkspaceIdAreNamedValidly) {
  // Ids with a dash, a non-ASCII letter and a dot, an empty id, and the default id.
  for (const char* id : {"ws_a-b-c", "ws_ü.x", "", "ws_default"}) {
    const auto name = host::storeNewBackup(folder.string(), "{}", false, false, 1743424530000, id);
    EXPECT_EQ(outcome("backup_read", {{"folder", folder.string()}, {"fileName", name}}), "ok")
        << id << " → " << name;
  }
}

TEST_F(BackupFolderCommandsTest, RefusesContentBeyondTheLimit) {
  const std::string dir = folder.string();
  // Content one byte past the limit is refused before any file is made, neither the final file nor
  // its partial.
  EXPECT_EQ(outcome("backup_save", {{"folder", dir},
                                    {"fileName", "tikranext-backup-huge.json"},
                                    {"content", std::string(safety::kBackupSizeLimit + 1, ' ')}}),
            "tooLarge");
  EXPECT_FALSE(fs::exists(folder / "tikranext-backup-huge.json"));
  EXPECT_FALSE(fs::exists(folder / "tikranext-backup-huge.json.partial"));
}

TEST_F(BackupFolderCommandsTest, ListsOnlyBackupsWithWhatTheirTopLevelSays) {
  // Removes the two fixture backups that would otherwise show up in the listing.
  for (const auto& name : {"tikranext-backup-old.plain.json", "tikranext-backup-latin.json"}) {
    fs::remove(folder / name);
  }
  // The listing reads only the top level: its exportedAt and workspace id and name; the inner
  // data.exportedAt and the extra workspace field are ignored.
  writeFile(folder / "tikranext-backup-b.plain.json",
            R"({"exportedAt": "2025-03-31T12:00:00.000Z", "data": {"exportedAt": "inner"},
                "workspace": {"id": "ws_1", "name": "Office", "link": {"id": "x"}}})");
  // Listed as a safety backup and as encrypted even though its encryption field is null; a numeric
  // exportedAt and a null workspace both come back as null.
  writeFile(folder / "tikranext-safety-backup-c.enc.json",
            R"({"exportedAt": 5, "encryption": null, "workspace": null})");
  // Text that is not JSON, and a top-level array, are both listed as not readable, with no fields
  // taken from them.
  writeFile(folder / "tikranext-backup-d.json", "not json");
  writeFile(folder / "tikranext-backup-e.json", R"(["exportedAt", {"encryption": 1}])");
  // A file without the backup naming pattern is not listed at all.
  writeFile(folder / "notes.txt", "{}");
  // Times are given in seconds; the listing is newest first (3000, 2000, 1000, then -5),
  // modifiedMs is seconds times 1000, and the negative time comes back as 0.
  setModified(folder / "tikranext-backup-b.plain.json", 1000);
  setModified(folder / "tikranext-safety-backup-c.enc.json", 3000);
  setModified(folder / "tikranext-backup-d.json", 2000);
  setModified(folder / "tikranext-backup-e.json", -5);

  const auto reply = call("backup_list", {{"folder", folder.string()}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  const Json expected = Json::parse(R"([
    {"name": "tikranext-safety-backup-c.enc.json", "size": 0, "modifiedMs": 3000000,
     "safety": true, "exportedAt": null, "encrypted": true, "workspaceId": null,
     "workspaceName": null, "readable": true},
    {"name": "tikranext-backup-d.json", "size": 0, "modifiedMs": 2000000, "safety": false,
     "exportedAt": null, "encrypted": false, "workspaceId": null, "workspaceName": null,
     "readable": false},
    {"name": "tikranext-backup-b.plain.json", "size": 0, "modifiedMs": 1000000,
     "safety": false, "exportedAt": "2025-03-31T12:00:00.000Z", "encrypted": false,
     "workspaceId": "ws_1", "workspaceName": "Office", "readable": true},
    {"name": "tikranext-backup-e.json", "size": 0, "modifiedMs": 0, "safety": false,
     "exportedAt": null, "encrypted": false, "workspaceId": null, "workspaceName": null,
     "readable": false}
  ])");
  // The expected sizes are taken from the files on disk rather than written out by hand.
  Json withSizes = expected;
  for (auto& backup : withSizes)
    backup["size"] = fs::file_size(folder / backup["name"].get<std::string>());
  EXPECT_EQ(reply["value"], withSizes);
}

}  // namespace
}  // namespace tikra::bridge
