// The header's view buttons. A button shows only once its view's module has plugged in what it
// opens with `registerView`, so the header never offers a button that does nothing; settings
// that only concern one view name it and stay hidden with it. The order here is the order in
// the header.

export type ViewId =
  "timesheet" | "invoices" | "statistics" | "calendar" | "backupHistory";

export interface ViewButton {
  id: ViewId;
  // The workspace feature area the view needs (none: always offered).
  feature?: string;
  // Offered even without a project.
  needsNoProject?: boolean;
  // The button's text, when it is not the view's name (app.views.<id>).
  labelKey?: string;
}

export const VIEW_BUTTONS: readonly ViewButton[] = [
  { id: "timesheet", feature: "tracking" },
  { id: "invoices", feature: "invoicing" },
  {
    id: "statistics",
    feature: "tracking",
    labelKey: "app.header.openStatistics",
  },
  { id: "calendar", feature: "tracking" },
  { id: "backupHistory", needsNoProject: true },
];

const handlers = $state<Partial<Record<ViewId, () => void>>>({});

// Returns a function that removes the handler again (when the view's module goes away).
export function registerView(id: ViewId, open: () => void): () => void {
  handlers[id] = open;
  return () => {
    if (handlers[id] === open) delete handlers[id];
  };
}

// Whether the view can be opened; reactive, so its button appears with its registration.
export function viewAvailable(id: ViewId): boolean {
  return handlers[id] !== undefined;
}

export function openView(id: ViewId) {
  handlers[id]?.();
}
