// Word material for generated workspaces: work notes in the six interface languages (with the
// accents, umlauts, quotes and the odd emoji real notes carry) and names for customers,
// projects and activities.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bench/seeded_random.h"

namespace tikra::bench {

// A note as people type them: often one phrase, sometimes two, sometimes none.
std::string sampleNote(SeededRandom& random);

std::string sampleCustomerName(SeededRandom& random, int index);
std::string sampleProjectName(SeededRandom& random, int index);
std::string sampleActivityName(SeededRandom& random, int index);
std::string sampleAddress(SeededRandom& random, std::string_view name);

}  // namespace tikra::bench
