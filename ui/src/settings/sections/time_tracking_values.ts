// The Time tracking section's form values and how they map back. The activity scope is not a
// setting: changing it rewrites activities and goes through its own command. The idle minutes
// stay text while edited so that a half-typed value can be shown as a problem, not lost.
import type {
  ActivityScope,
  Settings,
  SettingsChanges,
} from "../../bridge/masterdata_api";
import { timeRangeProblem, wholeMinutes } from "../time_range";

export interface TimeTrackingValues {
  activityScope: ActivityScope;
  timeInputMode: Settings["timeInputMode"];
  timePickerMinTime: string;
  timePickerMaxTime: string;
  timePickerMinuteStep: number;
  idleNudgeEnabled: boolean;
  idleNudgeMinutes: string;
  timesheetTwoColumns: boolean;
  collapseRepeatedNotes: boolean;
  showCalendarJump: boolean;
  confirmEntryDelete: boolean;
}

export function timeTrackingValues(
  settings: Settings,
  activityScope: ActivityScope,
): TimeTrackingValues {
  return {
    activityScope,
    timeInputMode: settings.timeInputMode,
    timePickerMinTime: settings.timePickerMinTime,
    timePickerMaxTime: settings.timePickerMaxTime,
    timePickerMinuteStep: settings.timePickerMinuteStep,
    idleNudgeEnabled: settings.idleNudgeEnabled,
    idleNudgeMinutes: String(settings.idleNudgeMinutes),
    timesheetTwoColumns: settings.timesheetTwoColumns,
    collapseRepeatedNotes: settings.collapseRepeatedNotes,
    showCalendarJump: settings.showCalendarJump,
    confirmEntryDelete: settings.confirmEntryDelete,
  };
}

// The activity modes offered: shared or per project. `mixed` comes only from a team source's
// master data; it is offered only while the workspace uses it, so it stays shown and can be
// left, but never chosen by hand.
export function activityScopeChoices(stored: ActivityScope): ActivityScope[] {
  return stored === "mixed"
    ? ["global", "project", "mixed"]
    : ["global", "project"];
}

export interface TimeTrackingProblems {
  timeRange: ReturnType<typeof timeRangeProblem>;
  idleMinutes: boolean;
}

export function timeTrackingProblems(
  values: TimeTrackingValues,
): TimeTrackingProblems {
  return {
    timeRange: timeRangeProblem(
      values.timePickerMinTime,
      values.timePickerMaxTime,
    ),
    // Switched off, the minutes are not used, so a half-typed value does not block saving.
    idleMinutes:
      values.idleNudgeEnabled && wholeMinutes(values.idleNudgeMinutes) === null,
  };
}

export function hasProblems(problems: TimeTrackingProblems): boolean {
  return problems.timeRange !== null || problems.idleMinutes;
}

// What a save sends: the new scope (or null) and the settings changes; minutes that are not a
// whole number stay as stored.
export function timeTrackingSave(changes: Partial<TimeTrackingValues>): {
  scope: ActivityScope | null;
  settings: SettingsChanges;
} {
  const { activityScope, idleNudgeMinutes, ...rest } = changes;
  const settings: SettingsChanges = { ...rest };
  const minutes =
    idleNudgeMinutes === undefined ? null : wholeMinutes(idleNudgeMinutes);
  if (minutes !== null) settings.idleNudgeMinutes = minutes;
  return { scope: activityScope ?? null, settings };
}
