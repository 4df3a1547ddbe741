// The General section's form values and how they map back: language and theme are preferences
// of this program, the rest are workspace settings. Live help is stored as one object that a
// save replaces whole, so its other members travel along unchanged.
import type { Settings, SettingsChanges } from "../../bridge/masterdata_api";
import type { Language } from "../../i18n";
import type { Theme } from "../../prefs";

export interface GeneralValues {
  language: Language;
  darkMode: boolean;
  showHeaderClock: boolean;
  headerClockStyle: Settings["headerClockStyle"];
  liveHelpEnabled: boolean;
}

export function generalValues(
  settings: Settings,
  language: Language,
  theme: Theme,
): GeneralValues {
  return {
    language,
    darkMode: theme === "dark",
    showHeaderClock: settings.showHeaderClock,
    headerClockStyle: settings.headerClockStyle,
    liveHelpEnabled: settings.liveHelp.enabled,
  };
}

export function generalSettingsChanges(
  changes: Partial<GeneralValues>,
  stored: Settings,
): SettingsChanges {
  const result: SettingsChanges = {};
  if (changes.showHeaderClock !== undefined)
    result.showHeaderClock = changes.showHeaderClock;
  if (changes.headerClockStyle !== undefined)
    result.headerClockStyle = changes.headerClockStyle;
  if (changes.liveHelpEnabled !== undefined)
    result.liveHelp = { ...stored.liveHelp, enabled: changes.liveHelpEnabled };
  return result;
}
