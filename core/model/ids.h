// Identifiers of new records: "<prefix>-<nowMs>-<13 random hex digits>", for example
// "entry-1767225600000-3f9a0c1d2e4b5". Identifiers are opaque; nothing parses them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tikra::model {

std::string createId(std::string_view prefix, std::int64_t nowMs);

}  // namespace tikra::model
