// The calendar's context menus as the menu shows them: the offered actions of entry_menu.ts
// and the brush choices of brush.ts with their texts.
import type { Customer, Project } from "../bridge/masterdata_api";
import type { Occurrence } from "../bridge/tracking_api";
import { t } from "../i18n";
import { BLOCKED_BRUSH, brushChoices } from "./brush";
import type { CalendarEntryRow } from "./calendar_api";
import {
  entryActions,
  occurrenceActions,
  type OccurrenceAction,
} from "./entry_menu";
import type { PointItem } from "./PointMenu.svelte";

const OCCURRENCE_LABELS: Record<OccurrenceAction, string> = {
  editBlocked: "blockedArea.editTitle",
  lock: "blockedArea.lock",
  unlock: "blockedArea.unlock",
  deleteBlocked: "blockedArea.delete",
};

export function entryMenuItems(
  entry: CalendarEntryRow,
  others: readonly CalendarEntryRow[],
): PointItem[] {
  return entryActions(entry, others).map(({ action, disabled }) => ({
    id: action,
    label: t(`weekCalendar.menu.${action}`),
    disabled,
  }));
}

export function occurrenceMenuItems(occurrence: Occurrence): PointItem[] {
  return occurrenceActions(occurrence).map(({ action, disabled }) => ({
    id: action,
    label: t(OCCURRENCE_LABELS[action]),
    disabled,
  }));
}

// The brushes, the current one checked.
export function brushMenuItems(
  projects: readonly Project[],
  customers: readonly Customer[],
  current: string | null,
): PointItem[] {
  return brushChoices(projects, customers).map((choice) => ({
    id: choice.id,
    label: choice.label || t("weekCalendar.brush.blocked"),
    checked: choice.id === current,
  }));
}

// The projects an entry can move to: every active one but its own.
export function projectMenuItems(
  projects: readonly Project[],
  customers: readonly Customer[],
  own: string,
): PointItem[] {
  return brushChoices(projects, customers).filter(
    (choice) => choice.id !== BLOCKED_BRUSH && choice.id !== own,
  );
}
