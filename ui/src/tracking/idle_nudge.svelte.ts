// Feeds the idle nudge's memory with the window's activity events and the running timer, and
// exposes the current nudge. Pointer and key presses are caught before any control can stop
// them; every visibility change counts, so time spent hidden is time away.
import {
  IdleNudgeMachine,
  type ActivityKind,
  type IdleNudge,
  type NudgeTimer,
} from "./idle_nudge_machine";

export class IdleNudgeWatch {
  nudge = $state<IdleNudge | null>(null);
  readonly #machine = new IdleNudgeMachine(Date.now());
  #timer: NudgeTimer | null = null;
  // undefined until the first report: a timer found running at load was not started here.
  #knownStart: number | null | undefined = undefined;
  #thresholdMs = 0;

  // Listens to the window until the returned function is called.
  attach(): () => void {
    const input = () => this.#activity("input");
    const visibility = () => this.#activity("visibility");
    window.addEventListener("pointerdown", input, true);
    window.addEventListener("keydown", input, true);
    document.addEventListener("visibilitychange", visibility);
    return () => {
      window.removeEventListener("pointerdown", input, true);
      window.removeEventListener("keydown", input, true);
      document.removeEventListener("visibilitychange", visibility);
    };
  }

  // The latest timer and threshold; a timer that appears or changes counts as started.
  update(timer: NudgeTimer | null, thresholdMs: number) {
    const start = timer?.startedAt ?? null;
    if (this.#knownStart !== undefined && start !== this.#knownStart) {
      if (timer) this.#machine.timerStarted(Date.now());
      else this.#machine.timerStopped();
    }
    this.#knownStart = start;
    this.#timer = timer;
    if (thresholdMs !== this.#thresholdMs)
      this.#machine.thresholdChanged(thresholdMs);
    this.#thresholdMs = thresholdMs;
    this.nudge = this.#machine.nudge;
  }

  dismiss() {
    this.#machine.dismiss();
    this.nudge = null;
  }

  #activity(kind: ActivityKind) {
    this.#machine.activity(Date.now(), kind, this.#timer, this.#thresholdMs);
    this.nudge = this.#machine.nudge;
  }
}
