// Where the host tests find the program they run as a separate process.
#pragma once

namespace tikra::testing {

const char* programPath();

}  // namespace tikra::testing
