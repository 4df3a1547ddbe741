// Operations on projects. Each works on the live state through ctx.tracker and follows the
// contract of core/masterdata/context.h: all checks first, one change, then the hook event.
// `changes` are plain JSON values as the page sends them; members not named are left alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/masterdata/context.h"

namespace tikra::masterdata {

// The name of a clone of `name` in the interface language: count 1 for the plain form
// (`projects.copyName`, "{name} (copy)"), then 2, 3, … (`projects.copyNameNumbered`).
using CopyName = std::function<std::string(const std::string& name, int count)>;
std::string englishCopyName(const std::string& name, int count);

// Appends a new project and selects it. errors.projectNameRequired.
Outcome<model::Project> addProject(Context& ctx, std::string_view name);

// A copy directly after the source, with copies of the source's own activities but no entries.
// The clone is an ordinary local project: it carries neither `managed` (the team source would
// archive it at the next synchronisation) nor `archived`, and its default activity follows the
// copied activity. Selected unless a timer runs.
Outcome<model::Project> cloneProject(Context& ctx, std::string_view id,
                                     const CopyName& copyName = englishCopyName);

// Members: name, color, defaultActivityId, hourlyRate, budget, customerId.
// errors.projectNotFound, projectNameRequired, projectRenameInvoiced, selectedCustomerNotFound
// and the refusals of resolveActivityForProject (archived activities are refused).
Outcome<model::Project> updateProject(Context& ctx, std::string_view id,
                                      const model::Json& changes);

// Moves the project to `index` (JavaScript number conversion; non-numeric → 0), clamped to the
// list. Answers the index it landed on.
Outcome<int> moveProject(Context& ctx, std::string_view id, const model::Json& index);

// errors.projectNotFound, errors.timerProjectSwitch (a timer runs for another project).
Outcome<std::string> selectProject(Context& ctx, std::string_view id);

// Removes the project with its own activities and all its entries; a selected project is
// replaced by the first remaining one. errors.projectNotFound, projectTimerDelete,
// projectHasInvoicedEntries. Answers the removed project.
Outcome<model::Project> deleteProject(Context& ctx, std::string_view id);

}  // namespace tikra::masterdata
