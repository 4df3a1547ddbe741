// How the dialog learns whether the shown section has unsaved edits: the section hands the guard
// a check while it is mounted; the dialog asks the guard before it switches section or closes.
import { getContext, setContext } from "svelte";

export class UnsavedGuard {
  #check: (() => boolean) | null = null;

  // Returns the release function; a section calls it when it goes.
  watch(check: () => boolean): () => void {
    this.#check = check;
    return () => {
      if (this.#check === check) this.#check = null;
    };
  }

  get dirty(): boolean {
    return this.#check?.() ?? false;
  }
}

const KEY = Symbol("settings-unsaved-guard");

export function provideUnsavedGuard(): UnsavedGuard {
  return setContext(KEY, new UnsavedGuard());
}

// Sections shown outside the dialog (or in a test) have no guard and need none.
export function watchUnsaved(check: () => boolean) {
  const guard = getContext<UnsavedGuard | undefined>(KEY);
  $effect(() => guard?.watch(check));
}
