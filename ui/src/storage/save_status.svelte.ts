// Whether the last write of this page's document failed. The host says so with every
// `persisted` event (after each write, landed or failed), so the answer follows the writes as
// they happen: a failure shows at once, and the next write that lands clears it. A freshly
// opened store has not failed.
import type { Persisted } from "../bridge/api";
import { onEvent } from "../bridge/client";

class SaveStatus {
  failed = $state(false);
}

export const saveStatus = new SaveStatus();

// Keeps `saveStatus` current until the returned function is called.
export function followSaveStatus(): () => void {
  saveStatus.failed = false;
  return onEvent((event) => {
    if (event.name !== "persisted") return;
    saveStatus.failed = (event.payload as Persisted).persistFailed === true;
  });
}
