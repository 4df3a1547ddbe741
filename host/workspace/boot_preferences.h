// The theme and language the start page paints with before any script runs, read from the
// preferences. Each falls back to the key of the program's earlier name; a valid value found
// there is copied to the current key, so the fallback is needed only once. Anything invalid
// gives the defaults: light, German.
#pragma once

#include "core/store/key_value_store.h"
#include "host/resources/start_page.h"

namespace tikra::host {

resources::BootPreferences readBootPreferences(store::KeyValueStore& preferences);

}  // namespace tikra::host
