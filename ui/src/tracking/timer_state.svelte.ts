// The running timer of the page's workspace, as the host last reported it. Asked again on every
// `state-changed` event; when answers overtake each other only the latest request's counts.
import { onEvent } from "../bridge/client";
import { timerGet, type TimerInfo } from "../bridge/tracking_api";

class RunningTimer {
  loaded = $state(false);
  timer = $state<TimerInfo | null>(null);
}

export const running = new RunningTimer();

let asked = 0;

export async function refreshTimer(): Promise<void> {
  const ticket = ++asked;
  try {
    const answer = await timerGet();
    if (ticket !== asked) return;
    running.timer = answer.timer;
    running.loaded = true;
  } catch (error) {
    // What is shown stays as it was; the next change asks again.
    if (ticket === asked)
      console.warn("The running timer could not be read:", error);
  }
}

// Keeps `running` current until the returned function is called.
export function followTimer(): () => void {
  void refreshTimer();
  return onEvent((event) => {
    if (event.name === "state-changed") void refreshTimer();
  });
}
