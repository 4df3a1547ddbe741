// Left and Right fold and unfold the sidebar, but only while the keys have no other meaning:
// not in a field (cursor movement), not in a menu, list box or slider (their own navigation),
// and not while a dialog is open.

const OWN_ARROW_ROLES = [
  "menu",
  "menubar",
  "menuitem",
  "listbox",
  "option",
  "slider",
  "tablist",
  "tab",
  "tree",
  "treeitem",
  "grid",
  "radiogroup",
  "radio",
  "spinbutton",
  "combobox",
];

function keepsArrows(element: Element): boolean {
  if (element.closest("input, textarea, select, [contenteditable='true']"))
    return true;
  if (element.closest("[role=dialog], [role=alertdialog], dialog[open]"))
    return true;
  return OWN_ARROW_ROLES.some((role) => element.closest(`[role=${role}]`));
}

export type SidebarKey = "collapse" | "expand" | null;

export function dialogOpen(): boolean {
  return document.querySelector("[aria-modal='true'], dialog[open]") !== null;
}

export function sidebarKey(event: KeyboardEvent): SidebarKey {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey)
    return null;
  if (event.defaultPrevented || dialogOpen()) return null;
  const focused = document.activeElement;
  if (focused && focused !== document.body && keepsArrows(focused)) return null;
  if (event.key === "ArrowLeft") return "collapse";
  if (event.key === "ArrowRight") return "expand";
  return null;
}
