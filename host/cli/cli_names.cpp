/*
 * Resolves what a user typed into records of a state, and finds the data folder an invocation
 * points at. Each lookup lists the records' names in their own order and hands them to
 * requireOneName, whose index picks the record. A failed match is reported by that function under
 * the error key passed in.
 */
#include "host/cli/cli_names.h"

#include "core/masterdata/name_lookup.h"
#include "core/masterdata/queries.h"
#include "host/app/folders.h"

namespace tikra::cli {
namespace {

// The names keep the order of `records`, so the index that comes back points at the matching
// record.
template <typename Record>
const Record& named(const std::vector<Record>& records, std::string_view name,
                    const std::string& notFoundKey) {
  std::vector<std::string> names;
  names.reserve(records.size());
  for (const auto& record : records) names.push_back(record.name);
  return records[masterdata::requireOneName(name, names, notFoundKey)];
}

}  // namespace

std::filesystem::path dataFolder(const Invocation& call) {
  // Made when missing, as the window makes it at its first start: a command may be the first
  // thing run on a new machine.
  auto folder = app::resolveFolders(call.dataDir).data;
  // create_directories does nothing when the folder already exists, and it throws filesystem_error
  // when the folder cannot be made.
  std::filesystem::create_directories(folder);
  return folder;
}

const model::Project& projectNamed(const model::State& state, std::string_view name) {
  return named(state.projects, name, "errors.projectNotFound");
}

const model::Customer& customerNamed(const model::State& state, std::string_view name) {
  return named(state.customers, name, "errors.customerNotFound");
}

const model::Activity& activityNamed(const model::State& state, std::string_view name,
                                     const std::string& projectId, std::string_view language) {
  // Without a project, every activity of the state is a candidate.
  if (projectId.empty()) return named(state.activities, name, "errors.activityNotFound");
  // The match is looked up again in the state by id, so the returned reference points into `state`
  // and not into the local `offered` vector, which dies when this returns.
  const auto offered = masterdata::getProjectActivities(state, projectId, true, language);
  const auto& found = named(offered, name, "errors.activityNotFound");
  return *masterdata::findActivity(state, found.id);
}

}  // namespace tikra::cli
