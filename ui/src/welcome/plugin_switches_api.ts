// The workspace's plugin switches (plugins_set_switches): stores the given switches over the
// earlier ones and answers every stored switch.
import { invoke } from "../bridge/client";

export type PluginSwitches = Record<string, boolean>;

export function pluginsSetSwitches(
  switches: PluginSwitches,
): Promise<{ enabled: PluginSwitches }> {
  return invoke("plugins_set_switches", { switches });
}
