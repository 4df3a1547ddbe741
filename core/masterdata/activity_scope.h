// Switching how activities relate to projects (`project`, `global`, `mixed`).
// To `global`, all activities become shared; activities of the same name (German
// case-insensitive) are merged into the first one, and every reference to a merged one (project
// defaults, entries, the running timer) moves to the one kept. To `project` or `mixed`, each
// project gets its own activity for every shared one it uses (merged into an own activity of the
// same name, or a new copy) and its references move there; shared activities no project uses
// stay shared. Merging keeps billable if either was, fills a missing rate from the other, keeps
// archived only if both were, and stamps updatedAt.
#pragma once

#include "core/masterdata/context.h"

namespace tikra::masterdata {

// Rewrites `state` for `scope` (nothing when it is the current one).
void applyActivityScope(model::State& state, model::ActivityScope scope, model::Ms now);

// `scope`: "global" or "mixed", anything else reads as "project". Answers the scope in force.
Outcome<model::ActivityScope> setActivityScope(Context& ctx, const model::Json& scope);

}  // namespace tikra::masterdata
