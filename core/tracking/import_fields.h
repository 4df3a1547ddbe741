// The pieces of an exported record the import formats share: refusing formula cells, reading
// dates, clock times and instants, and naming a refused record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/state.h"

namespace tikra::tracking::import {

// Throws import.errors.formulaCell {line} when `cell` starts like a spreadsheet formula.
void refuseFormula(std::string_view cell, int line);

// Throws import.errors.badRecord {line}.
[[noreturn]] void badRecord(int line);

// "YYYY-MM-DD", "DD.MM.YYYY" or "MM/DD/YYYY" with "HH:MM[:SS]" and an optional AM/PM, on the
// local clock.
std::optional<model::Ms> localDateTime(std::string_view date, std::string_view time);

// "YYYY-MM-DD HH:MM[:SS]" or with "T"; a trailing "Z" or "+HH:MM"/"-HH:MM" makes it absolute,
// else it is local.
std::optional<model::Ms> instantText(std::string_view text);

// "yes"/"true"/"1" → true, "no"/"false"/"0" → false, anything else nullopt.
std::optional<bool> flagText(std::string_view text);

}  // namespace tikra::tracking::import
