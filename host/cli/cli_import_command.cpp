// import: another time tracker's export read by core/tracking/import_formats.h and stored as one
// change by core/tracking/import_entries.h.
#include <fstream>
#include <ostream>
#include <sstream>

#include "core/masterdata/name_lookup.h"
#include "core/tracking/import_entries.h"
#include "core/tracking/import_formats.h"
#include "core/util/user_error.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_names.h"
#include "host/cli/cli_output.h"
#include "host/cli/cli_session.h"

namespace tikra::cli {
namespace {

// Far above any real export (100 000 timew intervals take about 12 MB); a larger file is a
// mistake, and reading it whole would take the memory of the machine.
constexpr std::uintmax_t kLargestImportBytes = 256ULL << 20;

// Reads the whole file into memory after checking its size. A path whose size cannot be read is
// unreadable. A file above 256 MiB (268435456 bytes) is refused, with megabytes 256, before any of
// it is read.
std::string readFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw UserError("import.errors.unreadable");
  if (size > kLargestImportBytes) {
    throw UserError("import.errors.tooLarge", {{"megabytes", kLargestImportBytes >> 20}});
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // A stream failure other than reaching the end also counts as unreadable.
  if (!file && !file.eof()) throw UserError("import.errors.unreadable");
  return std::move(text).str();
}

// Splits at the first mark: the key must be non-empty, while the value may be empty. For example,
// "a=b=c" gives "a" and "b=c".
std::pair<std::string, std::string> split(const std::string& text, char mark,
                                          std::string_view option) {
  const auto at = text.find(mark);
  if (at == std::string::npos || at == 0) {
    throw UsageError(std::string(option) + " takes the form " +
                     (option == "--map" ? "TAG=PROJECT[:ACTIVITY]" : "FIELD=HEADER"));
  }
  return {text.substr(0, at), text.substr(at + 1)};
}

// Each --map is keyed by the folded tag, so a later map for the same folded tag replaces an
// earlier one. "meeting=Internal:Calls" maps to project "Internal" and activity "Calls";
// "meeting=Internal" leaves the activity empty.
tracking::ImportOptions optionsOf(const Invocation& call) {
  tracking::ImportOptions options;
  if (const auto found = call.values.find("--map"); found != call.values.end()) {
    for (const auto& map : found->second) {
      const auto [tag, target] = split(map, '=', "--map");
      const auto colon = target.find(':');
      options.tags[masterdata::foldedName(tag)] = {
          target.substr(0, colon), colon == std::string::npos ? "" : target.substr(colon + 1)};
    }
  }
  if (const auto found = call.values.find("--column"); found != call.values.end()) {
    static const std::set<std::string> fields = {"project", "activity", "customer", "start",
                                                 "end",     "duration", "note",     "billable"};
    // Field names must match one of the eight exactly; repeating a field keeps the last header.
    for (const auto& column : found->second) {
      const auto [field, header] = split(column, '=', "--column");
      if (!fields.contains(field)) {
        throw UsageError("--column: no field \"" + field +
                         "\" (project, activity, customer, start, end, duration, note, billable)");
      }
      options.columns[field] = header;
    }
  }
  options.defaultProject = call.value("--default-project").value_or("");
  return options;
}

// For example, 1 gives "1 entry", while 0 and 2 give "0 entries" and "2 entries".
std::string counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace

int runImport(const Invocation& call, Io& io) {
  // Format and option errors are usage errors, raised before the file is touched.
  const auto format = tracking::parseImportFormat(call.arguments[0]);
  if (!format) throw UsageError("import takes the formats timew, toggl, clockify and csv");
  const auto options = optionsOf(call);
  const bool dryRun = call.flag("--dry-run");
  // The file is read and checked before the data is opened: a broken file never waits for it.
  const auto batch = tracking::readImport(*format, readFile(call.arguments[1]), options);
  // The session opens only after the batch has parsed, so a password is asked for only once the
  // file is known to be readable.
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  const auto report =
      tracking::importEntries(session.context(), batch, session.language(), dryRun).value;
  session.finish();
  io.out << (dryRun ? "Would import " : "Imported ") << counted(report.entries, "entry", "entries")
         << "; skipped " << counted(report.duplicates, "duplicate", "duplicates") << " and "
         << counted(report.tooShort, "entry", "entries") << " shorter than a second\n"
         << (dryRun ? "Would create " : "Created ")
         << counted(report.projects, "project", "projects") << ", "
         << counted(report.activities, "activity", "activities") << ", "
         << counted(report.customers, "customer", "customers") << '\n';
  if (report.timerStarted) io.out << (dryRun ? "Would start" : "Started") << " the running timer\n";
  return 0;
}

}  // namespace tikra::cli
