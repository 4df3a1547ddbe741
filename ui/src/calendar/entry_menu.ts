// What the context menu of an entry in the calendar offers, and which of it is locked: an
// invoiced entry can still be duplicated (and others fitted around it) but not edited, deleted
// or moved to another project; the running timer's live entry offers nothing that changes it.
// "Fit in" appears only when the entry overlaps others of which at least one can still give way.
// The menu of a blocked occurrence edits it, locks or unlocks it, and deletes it unless locked.
import type { Occurrence } from "../bridge/tracking_api";
import type { CalendarEntryRow } from "./calendar_api";

export type EntryAction =
  | "edit"
  | "duplicate"
  | "duplicatePreviousDay"
  | "duplicateNextDay"
  | "fit"
  | "delete"
  | "details"
  | "changeProject";

export interface OfferedAction {
  action: EntryAction;
  disabled: boolean;
}

// The entries (with ids) whose time overlaps `entry`'s, each with a positive duration.
export function overlapping(
  entry: CalendarEntryRow,
  entries: readonly CalendarEntryRow[],
): CalendarEntryRow[] {
  const end = entry.startTime + entry.durationMs;
  return entries.filter(
    (other) =>
      other.id !== null &&
      other.id !== entry.id &&
      other.durationMs > 0 &&
      entry.durationMs > 0 &&
      other.startTime < end &&
      entry.startTime < other.startTime + other.durationMs,
  );
}

export function entryActions(
  entry: CalendarEntryRow,
  others: readonly CalendarEntryRow[],
): OfferedAction[] {
  const locked = entry.invoiced || entry.live;
  const actions: OfferedAction[] = [
    { action: "edit", disabled: locked },
    { action: "duplicate", disabled: entry.live },
    { action: "duplicatePreviousDay", disabled: entry.live },
    { action: "duplicateNextDay", disabled: entry.live },
  ];
  if (others.some((other) => !other.invoiced))
    actions.push({ action: "fit", disabled: entry.live });
  actions.push(
    { action: "delete", disabled: locked },
    { action: "details", disabled: false },
    { action: "changeProject", disabled: locked },
  );
  return actions;
}

export type OccurrenceAction =
  "editBlocked" | "lock" | "unlock" | "deleteBlocked";

export function occurrenceActions(
  occurrence: Pick<Occurrence, "locked">,
): { action: OccurrenceAction; disabled: boolean }[] {
  return [
    { action: "editBlocked", disabled: false },
    { action: occurrence.locked ? "unlock" : "lock", disabled: false },
    { action: "deleteBlocked", disabled: occurrence.locked },
  ];
}
