// The running timer of the page's workspace, as the host last reported it. Asked again when a
// change concerns it: the timer itself, or the name of its project or activity. Answers are
// taken as they arrive (the host answers in the order it ran the queries).
import { timerGet, type TimerInfo } from "../bridge/tracking_api";
import { onStateChange } from "../state/follow_changes";
import type { Interest } from "../state/state_change";

class RunningTimer {
  loaded = $state(false);
  timer = $state<TimerInfo | null>(null);
}

export const running = new RunningTimer();

export async function refreshTimer(): Promise<void> {
  try {
    running.timer = (await timerGet()).timer;
    running.loaded = true;
  } catch (error) {
    // What is shown stays as it was; the next change asks again.
    console.warn("The running timer could not be read:", error);
  }
}

// A timer the page just started, as the host answered it: shown at once, without asking again.
export function showStartedTimer(timer: TimerInfo) {
  running.timer = timer;
  running.loaded = true;
}

function interest(): Interest {
  const timer = running.timer;
  if (!timer) return { activeTimer: "all" };
  return {
    activeTimer: "all",
    projects: [timer.projectId],
    activities: timer.activityId ? [timer.activityId] : [],
  };
}

// Keeps `running` current until the returned function is called.
export function followTimer(): () => void {
  void refreshTimer();
  return onStateChange(interest, () => void refreshTimer());
}
