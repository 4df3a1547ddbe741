// The edited copy of a section's stored values. `changes` holds the members whose edited value
// differs from the stored one (compared by value, so nested objects count as equal when their
// content is), which is both what a save sends and whether there is anything unsaved.
import { untrack } from "svelte";

export function sameValue(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export function changedMembers<T extends object>(
  stored: T,
  edited: T,
): Partial<T> {
  const changes: Partial<T> = {};
  for (const key of Object.keys(edited) as (keyof T)[]) {
    if (!sameValue(stored[key], edited[key])) changes[key] = edited[key];
  }
  return changes;
}

function copy<T>(value: T): T {
  return structuredClone($state.snapshot(value) as T);
}

export class Draft<T extends object> {
  stored = $state() as T;
  edited = $state() as T;
  readonly changes = $derived(changedMembers(this.stored, this.edited));
  readonly dirty = $derived(Object.keys(this.changes).length > 0);

  constructor(stored: T) {
    this.stored = copy(stored);
    this.edited = copy(stored);
  }

  // New stored values (saved here or changed elsewhere): members the user has not touched follow
  // them; members the user edited keep the edit. Called from effects, so it reads untracked:
  // the draft's own values must not make the caller run again.
  rebase(next: T) {
    untrack(() => {
      if (sameValue(this.stored, next)) return;
      const edited = copy(this.edited);
      for (const key of Object.keys(next) as (keyof T)[]) {
        if (sameValue(this.stored[key], edited[key]))
          edited[key] = copy(next[key]);
      }
      this.stored = copy(next);
      this.edited = edited;
    });
  }

  discard() {
    this.edited = copy(this.stored);
  }
}
