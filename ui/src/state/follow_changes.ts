// Views follow the workspace's changes here: the host's `state-changed` events and the page's
// own changes, each passed on only to the views it concerns (state_change.ts). The page's own
// change is passed on as soon as its operation answers, so the view that shows its result asks
// for it at once, whenever the host gets round to announcing it; a host that announces a
// change as it applies it has done so before the operation answers, and then the page does not
// announce it a second time.
import { onEvent } from "../bridge/client";
import {
  changeOf,
  concerns,
  namesAll,
  type Change,
  type Interest,
} from "./state_change";

type Listener = (change: Change) => void;

const ownListeners = new Set<Listener>();

function onHostChange(listener: Listener): () => void {
  return onEvent((event) => {
    if (event.name === "state-changed") listener(changeOf(event.payload));
  });
}

// Calls `handler` for every change that concerns `interest()`, which is asked when the change
// comes (what a view shows may have changed since it subscribed), until the returned function
// is called.
export function onStateChange(
  interest: () => Interest,
  handler: (change: Change) => void,
): () => void {
  const listener: Listener = (change) => {
    if (concerns(change, interest())) handler(change);
  };
  const stopHost = onHostChange(listener);
  ownListeners.add(listener);
  return () => {
    stopHost();
    ownListeners.delete(listener);
  };
}

// Runs one of the page's own changes. Once it answered (undefined is runOperation's refusal),
// the views hear `change` unless the host announced it while the operation ran.
export async function ownChange<T>(
  run: () => Promise<T | undefined>,
  change: Change,
): Promise<T | undefined> {
  let announced = false;
  const stop = onHostChange((hostChange) => {
    if (namesAll(hostChange, change)) announced = true;
  });
  try {
    const answer = await run();
    if (answer !== undefined && !announced) {
      for (const listener of [...ownListeners]) listener(change);
    }
    return answer;
  } finally {
    stop();
  }
}
