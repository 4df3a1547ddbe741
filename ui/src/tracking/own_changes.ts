// What the page's own timer and entry operations change in the workspace's state: the views
// that show it hear of it as soon as the operation answers (state/follow_changes.ts).
import type { Change } from "../state/state_change";

// Starting makes the timer's project the selected one.
export const timerStarted: Change = {
  changed: ["activeTimer", "selectedProjectId"],
};

// Stopping adds the entry and selects its project; taking a break out stops and starts.
export const timerStopped: Change = {
  changed: ["activeTimer", "entries", "selectedProjectId"],
};

export function entriesChanged(ids: string[]): Change {
  return { changed: ["entries"], ids: { entries: ids } };
}
