// Whether a parsed document can be restored, as one problem code (an `errors.*` key) or none.
// In this order:
// 1. an object with a `format` member: a format other than "tikranext-backup" → invalidBackup;
//    `formatVersion` not a finite number (after JavaScript's Number()), or above 2 →
//    backupFormatTooNew (a format without a version is too new); an `encryption` member →
//    backupEncrypted;
// 2. the state, unwrapped as older versions stored it (model::unwrapStateDocument), is no object
//    with at least one of the state's own members → invalidBackup;
// 3. `projects` not an array → backupMissingProjects;
// 4. `entries` present but not an array, or missing from a "tikranext-backup" document →
//    backupMissingEntries.
#pragma once

#include <optional>
#include <string>

#include "core/model/state.h"

namespace tikra::safety {

std::optional<std::string> validateBackup(const model::Json& document);

}  // namespace tikra::safety
