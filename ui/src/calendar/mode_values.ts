// What a plugin's calendar mode hands back, cleaned before the calendar uses it: items, context
// menu entries, filters, toolbar actions and the sync state. Whatever lacks what it needs is
// dropped; an optional member of the wrong kind is left out; texts keep their limits.

export interface ModeItem {
  id: string | number;
  start: number;
  end: number;
  title?: string;
  subtitle?: string;
  allDay?: boolean;
  readOnly?: boolean;
  hue?: number;
  state?: "conflict" | "warning";
  icon?: string;
}

export interface ModeMenuItem {
  id: string;
  label: string;
  icon?: string;
  danger?: boolean;
  disabled?: boolean;
  testid?: string;
}

export interface ModeFilter {
  id: string;
  label: string;
  hue?: number;
  visible: boolean;
}

export interface ModeToolbarAction {
  id: string;
  label: string;
  icon?: string;
  testid?: string;
  iconOnly?: boolean;
  disabled?: boolean;
  confirm?: {
    title: string;
    message: string;
    confirmLabel: string;
    tone: "danger" | "default";
  };
}

export type SyncStatus = "idle" | "syncing" | "pending" | "blocked" | "error";

export interface ModeSyncState {
  status: SyncStatus;
  label: string;
}

const ICON = /^ph(-fill|-bold)? ph-[a-z0-9-]+$/;
const SYNC_STATUSES: readonly SyncStatus[] = [
  "idle",
  "syncing",
  "pending",
  "blocked",
  "error",
];
export const SYNC_LABEL_LIMIT = 300;

type Loose = Record<string, unknown>;

const isRecord = (value: unknown): value is Loose =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const text = (value: unknown) =>
  typeof value === "string" ? value : undefined;
const flag = (value: unknown) =>
  typeof value === "boolean" ? value : undefined;
const finite = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;
const icon = (value: unknown) =>
  typeof value === "string" && ICON.test(value) ? value : undefined;

// The members that are set, without those left undefined.
function defined<T extends object>(value: T): T {
  return Object.fromEntries(
    Object.entries(value).filter(([, member]) => member !== undefined),
  ) as T;
}

// The valid values of a list; anything that is not a list is an empty one.
function cleanList<T>(values: unknown, clean: (value: Loose) => T | null): T[] {
  if (!Array.isArray(values)) return [];
  return values.flatMap((value) => {
    const cleaned = isRecord(value) ? clean(value) : null;
    return cleaned === null ? [] : [cleaned];
  });
}

export function cleanItems(values: unknown): ModeItem[] {
  return cleanList(values, (value) => {
    const { id } = value;
    const start = finite(value.start);
    const end = finite(value.end);
    const idOk =
      typeof id === "string" || (typeof id === "number" && Number.isFinite(id));
    if (!idOk || start === undefined || end === undefined || end <= start)
      return null;
    return defined<ModeItem>({
      id,
      start,
      end,
      title: text(value.title),
      subtitle: text(value.subtitle),
      allDay: flag(value.allDay),
      readOnly: flag(value.readOnly),
      hue: finite(value.hue),
      state:
        value.state === "conflict" || value.state === "warning"
          ? value.state
          : undefined,
      icon: icon(value.icon),
    });
  });
}

export function cleanMenuItems(values: unknown): ModeMenuItem[] {
  return cleanList(values, (value) => {
    const id = text(value.id);
    const label = text(value.label);
    if (!id || label === undefined) return null;
    return defined<ModeMenuItem>({
      id,
      label,
      icon: icon(value.icon),
      danger: flag(value.danger),
      disabled: flag(value.disabled),
      testid: text(value.testid),
    });
  });
}

export function cleanFilters(values: unknown): ModeFilter[] {
  return cleanList(values, (value) => {
    const id = text(value.id);
    const label = text(value.label);
    if (!id || label === undefined) return null;
    return defined<ModeFilter>({
      id,
      label,
      hue: finite(value.hue),
      visible: flag(value.visible) ?? true,
    });
  });
}

function cleanConfirm(value: unknown): ModeToolbarAction["confirm"] {
  if (!isRecord(value)) return undefined;
  const title = text(value.title);
  const message = text(value.message);
  const confirmLabel = text(value.confirmLabel);
  if (title === undefined || message === undefined || !confirmLabel)
    return undefined;
  const tone = value.tone === "danger" ? "danger" : "default";
  return { title, message, confirmLabel, tone };
}

export function cleanToolbarActions(values: unknown): ModeToolbarAction[] {
  return cleanList(values, (value) => {
    const id = text(value.id);
    const label = text(value.label);
    const confirm = cleanConfirm(value.confirm);
    if (!id || label === undefined) return null;
    // An action that should ask first is never run without asking.
    if (value.confirm !== undefined && !confirm) return null;
    return defined<ModeToolbarAction>({
      id,
      label,
      icon: icon(value.icon),
      testid: text(value.testid),
      iconOnly: flag(value.iconOnly),
      disabled: flag(value.disabled),
      confirm,
    });
  });
}

export function cleanSyncState(value: unknown): ModeSyncState | null {
  if (!isRecord(value)) return null;
  const status = SYNC_STATUSES.find((known) => known === value.status);
  if (!status) return null;
  return {
    status,
    label: (text(value.label) ?? "").slice(0, SYNC_LABEL_LIMIT),
  };
}
