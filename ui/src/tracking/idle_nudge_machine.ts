// The idle nudge's memory, free of clocks and events so it can be driven with any time line.
// It keeps the last recorded user activity (from page load on) and raises a nudge when an
// activity event follows a gap of at least the threshold while a timer runs. Invariants: the gap
// never starts before the running timer did (a timer older than the page must not count the
// time before it), and one gap raises at most one nudge.

export interface NudgeTimer {
  startedAt: number;
  projectId: string;
  activityId: string | null;
  note: string;
  billable: boolean;
}

export interface IdleNudge {
  gapStartedAt: number;
  returnedAt: number;
  gapMs: number;
  timerStartedAt: number;
  timer: NudgeTimer;
}

export type ActivityKind = "input" | "visibility";

// Frequent input only moves the last activity this often, so typing costs nothing.
export const RECORD_INTERVAL_MS = 30000;

// `enabled` false or `minutes` 0 switch the nudge off.
export function idleThresholdMs(enabled: boolean, minutes: number): number {
  return enabled && minutes > 0 ? minutes * 60000 : 0;
}

export class IdleNudgeMachine {
  lastActivity: number;
  previousGapStart: number | null = null;
  nudge: IdleNudge | null = null;

  constructor(loadedAt: number) {
    this.lastActivity = loadedAt;
  }

  // Evaluates first, then records; answers the nudge raised by this event, if any.
  activity(
    now: number,
    kind: ActivityKind,
    timer: NudgeTimer | null,
    thresholdMs: number,
  ): IdleNudge | null {
    const raised = this.#evaluate(now, timer, thresholdMs);
    if (raised) {
      this.nudge = raised;
      this.previousGapStart = raised.gapStartedAt;
    }
    if (
      kind === "visibility" ||
      now - this.lastActivity >= RECORD_INTERVAL_MS
    ) {
      this.lastActivity = now;
    }
    return raised;
  }

  timerStarted(now: number) {
    this.lastActivity = now;
    this.nudge = null;
    this.previousGapStart = null;
  }

  timerStopped() {
    this.nudge = null;
    this.previousGapStart = null;
  }

  thresholdChanged(thresholdMs: number) {
    if (thresholdMs <= 0) this.nudge = null;
  }

  dismiss() {
    this.nudge = null;
  }

  #evaluate(
    now: number,
    timer: NudgeTimer | null,
    thresholdMs: number,
  ): IdleNudge | null {
    if (!timer || thresholdMs <= 0) return null;
    const gapStartedAt = Math.max(this.lastActivity, timer.startedAt);
    const gapMs = now - gapStartedAt;
    if (gapMs < thresholdMs || gapStartedAt === this.previousGapStart)
      return null;
    return {
      gapStartedAt,
      returnedAt: now,
      gapMs,
      timerStartedAt: timer.startedAt,
      timer: { ...timer },
    };
  }
}

// The minutes the banner names: at least one.
export function awayMinutes(gapMs: number): number {
  return Math.max(1, Math.round(gapMs / 60000));
}
