// Whether the last write of this page's document failed. The host says so with every
// `persisted` event (after each write, landed or failed); a `state-changed` that carries the
// word too (a host that reports writes only there) counts as well, while one without it says
// nothing about the writes. So the answer follows the writes as they happen: a failure shows at
// once, and the next write that lands clears it. A freshly opened store has not failed.
import type { Persisted, StateChanged } from "../bridge/api";
import { onEvent } from "../bridge/client";

class SaveStatus {
  failed = $state(false);
}

export const saveStatus = new SaveStatus();

// Keeps `saveStatus` current until the returned function is called.
export function followSaveStatus(): () => void {
  saveStatus.failed = false;
  return onEvent((event) => {
    const failed = (event.payload as Partial<StateChanged | Persisted> | null)
      ?.persistFailed;
    if (event.name === "persisted") saveStatus.failed = failed === true;
    else if (event.name === "state-changed" && typeof failed === "boolean")
      saveStatus.failed = failed;
  });
}
