// Views follow the workspace's changes here: the host's `state-changed` events and the page's
// own changes, each passed on only to the views it concerns (state_change.ts). The host
// announces a change as it applies it, exactly as far as it went (a start for the project
// already selected leaves the selection alone), so its event arrives before the operation's
// answer; the page then announces nothing itself, since every view would otherwise ask the host
// twice. Only an operation that answered without any announcement (a host that announces
// after storing) is passed on by the page, as soon as it answers.
import { onEvent } from "../bridge/client";
import { changeOf, concerns, type Change, type Interest } from "./state_change";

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
// the views hear `change` unless the host announced a change while the operation ran.
export async function ownChange<T>(
  run: () => Promise<T | undefined>,
  change: Change,
): Promise<T | undefined> {
  let announced = false;
  const stop = onHostChange(() => (announced = true));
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
