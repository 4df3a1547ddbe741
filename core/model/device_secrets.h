// Device secrets: credentials a plugin keeps per device, as the member `deviceSecrets` of its
// settings. They stay in a state document only while it is encrypted at rest or inside an
// encrypted backup; everywhere else they are removed with these.
#pragma once

#include "core/model/state.h"

namespace tikra::model {

// In a state document's `plugins.settings`; anything not shaped so is left alone.
void removeDeviceSecrets(Json& document);
void removeDeviceSecrets(Plugins& plugins);

}  // namespace tikra::model
