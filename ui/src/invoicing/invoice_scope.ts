// Which of the selected project's entries an invoice takes, and what the panel says about it.
// Two things narrow them: the selection scope handed over from the timesheet and the active tag
// filter (the entries it lets through). Both are id lists; null means "not narrowed".

export interface ScopeState {
  projectId: string | null;
  entryIds: readonly string[] | null;
  tagFiltered: readonly string[] | null;
}

// The entry filter passed to the panel, the preview and creating: undefined takes every open
// entry of the project.
export function entryFilter(state: ScopeState): string[] | undefined {
  const { entryIds, tagFiltered } = state;
  if (entryIds === null && tagFiltered === null) return undefined;
  if (entryIds === null) return [...(tagFiltered ?? [])];
  if (tagFiltered === null) return [...entryIds];
  const passed = new Set(tagFiltered);
  return entryIds.filter((id) => passed.has(id));
}

export interface ScopeCounts {
  billable: number;
  nonBillable: number;
}

// The scope lapses when the selected project is no longer the one it was handed over for, and
// when none of its entries is still open (they were invoiced or deleted meanwhile). With a tag
// filter the counts cover only the entries it lets through, so they cannot tell that.
export function scopeLapsed(
  state: ScopeState,
  selectedProjectId: string | null,
  counts: ScopeCounts | null,
): boolean {
  if (state.entryIds === null) return false;
  if (state.projectId !== selectedProjectId) return true;
  return (
    counts !== null &&
    state.tagFiltered === null &&
    counts.billable + counts.nonBillable === 0
  );
}
