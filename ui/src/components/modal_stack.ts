// Open modals, innermost last. Only the innermost one answers Escape and keeps the focus; while
// any is open, everything else on the page is inert, so neither pointer nor screen reader
// reaches behind it. Elements that were inert before (the start page's own) are left alone,
// and so are those marked `data-modal-exempt` (the notice line, whose news must still be
// heard while a dialog is open).

const stack: HTMLElement[] = [];
const madeInert = new Set<Element>();

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
  "[contenteditable='true']",
].join(",");

export function focusableIn(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) => !element.closest("[inert]") && !element.hidden,
  );
}

function updateInert() {
  for (const element of madeInert) element.removeAttribute("inert");
  madeInert.clear();
  const top = stack.at(-1);
  if (!top) return;
  for (const element of document.body.children) {
    if (element === top || element.hasAttribute("inert")) continue;
    if (element.hasAttribute("data-modal-exempt")) continue;
    if (element.tagName === "SCRIPT" || element.tagName === "STYLE") continue;
    element.setAttribute("inert", "");
    madeInert.add(element);
  }
}

export function pushModal(layer: HTMLElement) {
  stack.push(layer);
  updateInert();
}

export function removeModal(layer: HTMLElement) {
  const index = stack.indexOf(layer);
  if (index >= 0) stack.splice(index, 1);
  updateInert();
}

export function isTopModal(layer: HTMLElement): boolean {
  return stack.at(-1) === layer;
}

export function topModal(): HTMLElement | undefined {
  return stack.at(-1);
}

export function anyModalOpen(): boolean {
  return stack.length > 0;
}
