// What plugins add to the calendar: actions in each day's header (they get the day's date),
// background items drawn behind the entries of the visible days, and calendar modes that show a
// plugin's items instead of the entries. Each registration returns the function that takes it
// back; the calendar shows what is registered at the moment. What a mode hands back is cleaned
// (mode_values.ts) before anything uses it.
import { cleanItems, type ModeItem } from "./mode_values";

export interface DayAction {
  key: string;
  label: () => string;
  run: (date: string) => void;
}

export interface BackgroundItem {
  start: number; // ms
  end: number;
  label: string;
  hue?: number; // 0 … 359; items without one are drawn with hue 210
}

export interface BackgroundSource {
  key: string;
  // The items that touch [from, to) (ms); only the visible days are asked for.
  items: (from: number, to: number) => Promise<BackgroundItem[]>;
}

export interface CalendarMode {
  key: string; // "<pluginId>:<id>"
  label: () => string;
  icon?: string;
  // The mode's items touching [from, to) (ms), as the plugin hands them back.
  items: (from: number, to: number) => Promise<unknown>;
  // Whether a drawn range or a click on free time creates an item (default true).
  allowCreate?: boolean;
}

export const DEFAULT_ITEM_HUE = 210;
export const TRACKING_MODE = "tracking";
export const MODE_KEY = "tikranext.week-calendar.mode";

const registered = $state<{
  dayActions: DayAction[];
  backgrounds: BackgroundSource[];
  modes: CalendarMode[];
}>({
  dayActions: [],
  backgrounds: [],
  modes: [],
});

function add<T extends { key: string }>(list: T[], item: T): () => void {
  list.push(item);
  return () => {
    const index = list.findIndex((other) => other.key === item.key);
    if (index !== -1) list.splice(index, 1);
  };
}

export function registerDayAction(action: DayAction): () => void {
  return add(registered.dayActions, action);
}

export function registerBackgroundSource(source: BackgroundSource): () => void {
  return add(registered.backgrounds, source);
}

export function dayActions(): readonly DayAction[] {
  return registered.dayActions;
}

export function backgroundSources(): readonly BackgroundSource[] {
  return registered.backgrounds;
}

export function registerCalendarMode(mode: CalendarMode): () => void {
  return add(registered.modes, mode);
}

export function calendarModes(): readonly CalendarMode[] {
  return registered.modes;
}

// The mode a stored preference names while that mode is registered, else time tracking.
export function storedMode(
  stored: string | null,
  modes: readonly Pick<CalendarMode, "key">[],
): string {
  return modes.some((mode) => mode.key === stored) ? stored! : TRACKING_MODE;
}

// A mode's items for [from, to), cleaned; a failure of the plugin reaches the caller.
export async function modeItems(
  mode: CalendarMode,
  from: number,
  to: number,
): Promise<ModeItem[]> {
  return cleanItems(await mode.items(from, to));
}
