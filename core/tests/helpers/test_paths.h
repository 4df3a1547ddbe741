// Where the core tests find what lives outside their executable: the shared text cases, the
// fixture files and the store tests' second process. The paths are absolute and differ from
// clone to clone, so they are compiled into one small generated unit of their own: in the test
// units they would make every unit miss the compiler cache in every other clone.
#pragma once

namespace tikra::testing {

const char* localesDir();
const char* fixturesDir();
const char* storeHelperPath();

}  // namespace tikra::testing
