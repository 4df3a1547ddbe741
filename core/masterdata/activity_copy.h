// A project's own copy of an activity, as cloning a project and switching the activity scope
// make it: a new id, owned by the project, created now, never edited, and local (a copy is never
// owned by a team source, or the next sync would archive it).
#pragma once

#include <string>

#include "core/model/state.h"

namespace tikra::masterdata {

model::Activity copyActivityInto(const model::Activity& source, const std::string& projectId,
                                 model::Ms now);

}  // namespace tikra::masterdata
