// Whether the settings dialog is open, and where: the section to show and the field to focus.
// Any view opens it with `openSettings`; the dialog mounted in the main view follows this state.
export interface SettingsTarget {
  section?: string;
  field?: string;
}

export const settingsDialog = $state<{
  open: boolean;
  section: string | null;
  field: string | null;
  // Counts requests, so asking again for the same place moves there again.
  request: number;
}>({ open: false, section: null, field: null, request: 0 });

export function openSettings(target: SettingsTarget = {}) {
  settingsDialog.section = target.section ?? null;
  settingsDialog.field = target.field ?? null;
  settingsDialog.request += 1;
  settingsDialog.open = true;
}

export function closeSettings() {
  settingsDialog.open = false;
}
