// Whether the last write of this page's document failed. The host says so with every
// `state-changed` (after each write, landed or failed, and after taking another window's
// revision), so the answer follows the writes as they happen: a failure shows at once, and the
// next write that lands clears it. A freshly opened store has not failed.
import type { StateChanged } from "../bridge/api";
import { onEvent } from "../bridge/client";

class SaveStatus {
  failed = $state(false);
}

export const saveStatus = new SaveStatus();

// Keeps `saveStatus` current until the returned function is called.
export function followSaveStatus(): () => void {
  saveStatus.failed = false;
  return onEvent((event) => {
    if (event.name !== "state-changed") return;
    saveStatus.failed = (event.payload as StateChanged).persistFailed === true;
  });
}
