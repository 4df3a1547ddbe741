import { describe, expect, it } from "vitest";
import {
  reminderDayChoices,
  reminderDayLabel,
} from "../src/backup/backup_settings";

describe("the reminder interval menu", () => {
  it.each([
    [14, [1, 7, 14, 30]],
    [1, [1, 7, 14, 30]],
    [5, [1, 5, 7, 14, 30]],
    [365, [1, 7, 14, 30, 365]],
  ])("offers for a stored %i days: %j", (stored, offered) => {
    expect(reminderDayChoices(stored)).toEqual(offered);
  });

  it.each([
    [1, { key: "backup.settings.daily" }],
    [7, { key: "backup.settings.everyDays", params: { days: 7 } }],
    [30, { key: "backup.settings.everyDays", params: { days: 30 } }],
  ])("labels %i days", (days, label) => {
    expect(reminderDayLabel(days)).toEqual(label);
  });
});
