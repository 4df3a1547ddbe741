// What a change of the workspace's state names, and whether it concerns what a view shows.
// A change names the top-level members of the state that changed (none: anything may have),
// and may name the records that changed in a member; a member named without records may have
// changed in any of them. A view states its interest the same way: per member it reads, every
// record ("all") or only the records with the given ids. A view re-asks the host only for a
// change that concerns it, so a click answers without waiting for work nobody sees.
import type { StateChanged } from "../bridge/api";

export type Change = Pick<StateChanged, "changed" | "ids">;

export type Interest = Readonly<Record<string, "all" | readonly string[]>>;

function own<T>(record: Readonly<Record<string, T>> | undefined, key: string) {
  return record && Object.hasOwn(record, key) ? record[key] : undefined;
}

export function concerns(change: Change, interest: Interest): boolean {
  if (change.changed.length === 0) return true;
  return change.changed.some((member) => {
    const shown = own(interest, member);
    if (shown === undefined) return false;
    if (shown === "all") return true;
    const ids = own(change.ids, member);
    if (ids === undefined) return shown.length > 0;
    return ids.some((id) => shown.includes(id));
  });
}

const isStrings = (value: unknown): value is string[] =>
  Array.isArray(value) && value.every((item) => typeof item === "string");

// The change an event's payload names. A payload without a readable list of members counts as
// a change of anything, and unreadable record ids as a change of any record.
export function changeOf(payload: unknown): Change {
  const given =
    typeof payload === "object" && payload !== null
      ? (payload as { changed?: unknown; ids?: unknown })
      : {};
  const changed = isStrings(given.changed) ? given.changed : [];
  if (typeof given.ids !== "object" || given.ids === null) return { changed };
  const ids: Record<string, string[]> = {};
  for (const [member, list] of Object.entries(given.ids))
    if (isStrings(list)) ids[member] = list;
  return { changed, ids };
}
