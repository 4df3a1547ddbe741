// The selection scope of the next invoice and the active tag filter, shared by the timesheet
// (which hands a selection over), the tag filter (which reports the entries it lets through)
// and the invoice panel (which prices and creates from them). See invoice_scope.ts.
import type { ScopeState } from "./invoice_scope";

export const invoiceScope = $state<
  ScopeState & {
    // Counts requests to clear the timesheet's selection ("Discard draft").
    selectionResets: number;
  }
>({ projectId: null, entryIds: null, tagFiltered: null, selectionResets: 0 });

export function scopeToSelection(projectId: string, entryIds: string[]) {
  invoiceScope.projectId = projectId;
  invoiceScope.entryIds = entryIds;
}

// `discardSelection`: the timesheet forgets its selection too.
export function clearScope(discardSelection = false) {
  invoiceScope.projectId = null;
  invoiceScope.entryIds = null;
  if (discardSelection) invoiceScope.selectionResets += 1;
}

// The tag filter's seam: the ids of the entries it lets through, or null when no filter is on.
export function setTagFiltered(entryIds: string[] | null) {
  invoiceScope.tagFiltered = entryIds;
}
