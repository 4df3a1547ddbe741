// What plugins add to the calendar: actions in each day's header (they get the day's date) and
// background items drawn behind the entries of the visible days. Each registration returns the
// function that takes it back; the calendar shows what is registered at the moment.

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

export const DEFAULT_ITEM_HUE = 210;

const registered = $state<{
  dayActions: DayAction[];
  backgrounds: BackgroundSource[];
}>({
  dayActions: [],
  backgrounds: [],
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
