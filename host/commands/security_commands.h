// The lock screen and the security settings. Passwords arrive once per action and go no
// further than the core; the page gets back a text key or a refusal, never a key or a hash.
//   security_status → {appPassword, encryption, locked}
//   security_unlock {password} → {unlocked: bool}; false for a wrong password
//   security_lock → null; the page reloads and shows the lock screen
//   security_set_password {current, password} → {notice: {key}} (the success message)
//   security_remove_password {current} → {notice: {key}}
//   security_set_encryption {on, current} → {notice: {key}}
// Refusals are UserErrors with the key of their message (settings.security.*); any other
// failure answers settings.security.saveFailed. Everything that derives a key runs on the
// worker pool: PBKDF2 takes a noticeable moment and must not hold up the serial queue.
#pragma once

#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerSecurityCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions);

}  // namespace tikra::commands
