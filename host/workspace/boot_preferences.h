// The theme and language the start page paints with before any script runs, read from the
// preferences with the rules of the stored display preferences (earlier key names, defaults
// light and German). Preferences that cannot be read give the defaults: the start page must be
// served whatever the store's state.
#pragma once

#include "core/store/key_value_store.h"
#include "host/resources/start_page.h"

namespace tikra::host {

resources::BootPreferences readBootPreferences(store::KeyValueStore& preferences);

}  // namespace tikra::host
