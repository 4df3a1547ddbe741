/*
 * Strips the `deviceSecrets` member from each plugin's settings object, either in a raw JSON state
 * document or in a parsed Plugins value. Both routes go through removeFromSettings, which skips
 * non-object entries.
 */
#include "core/model/device_secrets.h"

namespace tikra::model {
namespace {

void removeFromSettings(Json& settings) {
  if (!settings.is_object()) return;
  for (auto& [id, pluginSettings] : settings.items()) {
    if (pluginSettings.is_object()) pluginSettings.erase("deviceSecrets");
  }
}

}  // namespace

void removeDeviceSecrets(Json& document) {
  if (!document.is_object()) return;
  auto plugins = document.find("plugins");
  if (plugins == document.end() || !plugins->is_object()) return;
  auto settings = plugins->find("settings");
  if (settings != plugins->end()) removeFromSettings(*settings);
}

void removeDeviceSecrets(Plugins& plugins) {
  removeFromSettings(plugins.settings);
}

}  // namespace tikra::model
