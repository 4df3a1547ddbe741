// What the subcommands share: the data folder an invocation names, and finding projects,
// activities and customers of a state by the name typed (core/masterdata/name_lookup.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/model/state.h"
#include "host/cli/command_line.h"

namespace tikra::cli {

// The data folder the invocation names (or the per-user one), made when missing.
std::filesystem::path dataFolder(const Invocation& call);

const model::Project& projectNamed(const model::State& state, std::string_view name);
const model::Customer& customerNamed(const model::State& state, std::string_view name);
// Among the activities `projectId` offers (all activities when it is empty), archived ones too.
const model::Activity& activityNamed(const model::State& state, std::string_view name,
                                     const std::string& projectId, std::string_view language);

}  // namespace tikra::cli
