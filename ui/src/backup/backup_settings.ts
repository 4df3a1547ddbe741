// The reminder controls of the backup settings: the intervals offered and their labels, and the
// status line. A stored interval the menu does not offer (older data) stays offered while chosen.
export const REMINDER_DAYS = [1, 7, 14, 30] as const;

export type ReminderStatus = "disabled" | "due" | "current";

export function reminderDayChoices(current: number): number[] {
  const days: number[] = [...REMINDER_DAYS];
  if (!days.includes(current)) days.push(current);
  return days.sort((a, b) => a - b);
}

export function reminderDayLabel(days: number): {
  key: string;
  params?: { days: number };
} {
  return days === 1
    ? { key: "backup.settings.daily" }
    : { key: "backup.settings.everyDays", params: { days } };
}

export const REMINDER_STATUS_KEYS: Record<ReminderStatus, string> = {
  current: "backup.settings.statusCurrent",
  due: "backup.settings.statusDue",
  disabled: "backup.settings.statusDisabled",
};
