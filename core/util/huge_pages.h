// Advice to the kernel about memory the program is about to fill.
#pragma once

#include <cstddef>

namespace tikra {

// Asks for huge pages behind the whole 2 MB pages inside [start, start + bytes). A range that is
// then written in full, such as a list of a hundred thousand records, is brought in by a few
// faults instead of thousands, and a first touch of memory is costly in virtual machines. Only
// advice: where the kernel does not follow it, nothing changes.
void adviseHugePages(const void* start, std::size_t bytes);

}  // namespace tikra
