// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  awayMinutes,
  idleThresholdMs,
  IdleNudgeMachine,
  type ActivityKind,
  type NudgeTimer,
} from "../src/tracking/idle_nudge_machine";

const MIN = 60000;
const LOAD = 1_700_000_000_000;
const timer: NudgeTimer = {
  startedAt: LOAD - 5 * MIN,
  projectId: "project_a",
  activityId: "activity_a",
  note: "Review",
  billable: true,
};

type Step =
  | { at: number; event: ActivityKind; nudge?: number | null }
  | { at: number; timer: "start" | "stop" }
  | { at: number; threshold: number };

// Runs a time line (minutes after page load) and checks, per activity event, the gap start (in
// minutes after load) of the nudge it raised, or that it raised none.
function run(steps: Step[], threshold = 15 * MIN, initialTimer = true) {
  const machine = new IdleNudgeMachine(LOAD);
  let running: NudgeTimer | null = initialTimer ? timer : null;
  let limit = threshold;
  for (const step of steps) {
    const now = LOAD + step.at * MIN;
    if ("timer" in step) {
      if (step.timer === "start") {
        running = { ...timer, startedAt: now };
        machine.timerStarted(now);
      } else {
        running = null;
        machine.timerStopped();
      }
    } else if ("threshold" in step) {
      limit = step.threshold;
      machine.thresholdChanged(limit);
    } else {
      const raised = machine.activity(now, step.event, running, limit);
      const expected =
        step.nudge === undefined || step.nudge === null
          ? null
          : LOAD + step.nudge * MIN;
      expect(raised?.gapStartedAt ?? null, `event at ${step.at} min`).toBe(
        expected,
      );
    }
  }
  return machine;
}

describe("idle nudge", () => {
  it.each<[string, Step[], number?]>([
    [
      "20 minutes without input, then a key: one nudge; a second key for the same gap: none",
      [
        { at: 20, event: "input", nudge: 0 },
        { at: 20.1, event: "input", nudge: null },
      ],
    ],
    [
      "a gap just under the threshold raises nothing",
      [{ at: 14.9, event: "input", nudge: null }],
    ],
    [
      "input within 30 s does not move the last activity, so the gap counts from the earlier one",
      [
        { at: 0.4, event: "input" },
        { at: 15.2, event: "input", nudge: 0 },
      ],
    ],
    [
      "input after 30 s does move it",
      [
        { at: 0.6, event: "input" },
        { at: 15.2, event: "input", nudge: null },
        { at: 30.7, event: "input", nudge: 15.2 },
      ],
    ],
    [
      "a visibility change always records, so hidden time counts as away from the moment it hid",
      [
        { at: 0.1, event: "visibility" },
        { at: 16, event: "visibility", nudge: 0.1 },
      ],
    ],
    [
      "no running timer: no nudge",
      [
        { at: 0, timer: "stop" },
        { at: 40, event: "input", nudge: null },
      ],
    ],
    [
      "threshold 0 switches it off",
      [{ at: 40, event: "input", nudge: null }],
      0,
    ],
    [
      "starting a timer records activity at once",
      [
        { at: 10, timer: "start" },
        { at: 24.9, event: "input", nudge: null },
        { at: 40, event: "input", nudge: 24.9 },
      ],
    ],
    [
      "the gap never starts before the timer did",
      [{ at: 30, event: "input", nudge: 0 }],
    ],
  ])("%s", (_name, steps, threshold) => {
    run(steps, threshold);
  });

  it("never starts the gap before a timer that began after the last activity", () => {
    const machine = new IdleNudgeMachine(LOAD);
    const later = { ...timer, startedAt: LOAD + 10 * MIN };
    const raised = machine.activity(LOAD + 30 * MIN, "input", later, 15 * MIN);
    expect(raised).toMatchObject({
      gapStartedAt: LOAD + 10 * MIN,
      gapMs: 20 * MIN,
      returnedAt: LOAD + 30 * MIN,
      timerStartedAt: LOAD + 10 * MIN,
    });
  });

  it("keeps a copy of the timer, clears on stop and on switching off", () => {
    const running = { ...timer };
    const machine = run([{ at: 20, event: "input", nudge: 0 }]);
    expect(machine.nudge?.timer).toEqual(running);
    expect(machine.nudge?.timer).not.toBe(timer);

    machine.thresholdChanged(0);
    expect(machine.nudge).toBeNull();

    const stopped = run([
      { at: 20, event: "input", nudge: 0 },
      { at: 21, timer: "stop" },
    ]);
    expect(stopped.nudge).toBeNull();
    expect(stopped.previousGapStart).toBeNull();
  });

  it.each([
    [true, 15, 15 * MIN],
    [false, 15, 0],
    [true, 0, 0],
  ])("threshold enabled=%s minutes=%s → %s ms", (enabled, minutes, ms) => {
    expect(idleThresholdMs(enabled, minutes)).toBe(ms);
  });

  it.each([
    [10_000, 1],
    [89_999, 1],
    [90_000, 2],
    [20 * MIN, 20],
  ])("a gap of %s ms reads as %s min", (gap, minutes) => {
    expect(awayMinutes(gap)).toBe(minutes);
  });
});
