// How the operations read the members of a `changes` object the page sent: the same value rules
// as normalisation (core/model/normalize.h), so a value saved through an operation reads back
// unchanged after a reload.
#pragma once

#include <optional>
#include <string>

#include "core/model/state.h"

namespace tikra::masterdata {

// The member, or null when absent.
const model::Json* member(const model::Json& object, const char* name);

// A string trimmed, or "" for any other value.
std::string trimmedText(const model::Json* value);
// A string as given, or "" for any other value.
std::string plainText(const model::Json* value);
// Absent, null or "" read as no id; other strings as the id.
std::optional<std::string> optionalId(const model::Json* value);

// A project rate: a finite number ≥ 0, else 0.
double projectRate(const model::Json* value);
// An activity's own rate: absent, null or "" → none; a finite number ≥ 0, else none.
std::optional<double> activityRate(const model::Json* value);

}  // namespace tikra::masterdata
