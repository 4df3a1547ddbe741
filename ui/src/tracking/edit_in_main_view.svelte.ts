// An entry that another view (the timesheet) asks the main view to edit: the view selects the
// entry's project and closes itself, and the entries list opens its editor for the entry once
// it shows that project. The request waits for the list, not for a fixed time, because the
// list of the newly selected project arrives from the host some time later.
import type { EntryRow } from "../bridge/tracking_api";

const wanted = $state<{ entry: { projectId: string; row: EntryRow } | null }>({
  entry: null,
});

export function editInMainView(projectId: string, row: EntryRow) {
  wanted.entry = { projectId, row };
}

// The entry waiting to be edited in project `projectId`, taken (asked once, it is gone).
export function takeEntryToEdit(projectId: string | null): EntryRow | null {
  const entry = wanted.entry;
  if (!entry || entry.projectId !== projectId) return null;
  wanted.entry = null;
  return entry.row;
}
