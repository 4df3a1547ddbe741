// The plugins the wizard offers: every plugin of the workspace except those with an
// availability check and the developer plugins. No plugin is built in yet, so the list is
// empty and the wizard leaves out its plugins step.
import type { OfferedPlugin } from "./welcome_rules";

export function offeredPlugins(): OfferedPlugin[] {
  return [];
}
