// Waiting for a quiet machine before a measurement, so that the figure is the program's and not
// whatever else was running: the browser's start, another process, or the host still writing
// what the previous measurement changed.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import { setTimeout as sleep } from "node:timers/promises";

const WINDOW_MS = 100;

// Busy and total CPU time of the whole machine, in clock ticks since boot.
function machineTicks() {
  const fields = readFileSync("/proc/stat", "utf8")
    .split("\n", 1)[0]
    .trim()
    .split(/\s+/)
    .slice(1)
    .map(Number);
  const total = fields.reduce((sum, value) => sum + value, 0);
  const idle = fields[3] + (fields[4] ?? 0);
  return { busy: total - idle, total };
}

// CPU time one process used (user + system), in clock ticks.
function processTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  // The command name may hold spaces and parentheses; the fields follow the last ")".
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]);
}

// Waits until `share()` (the busy share of the last window) has stayed at or below `limit`
// for two windows in a row; after `longestMs` it goes on anyway and says so.
async function settle(sample, limit, longestMs, what) {
  let quietWindows = 0;
  let before = sample();
  for (let waited = 0; waited < longestMs; waited += WINDOW_MS) {
    await sleep(WINDOW_MS);
    const after = sample();
    const share =
      (after.busy - before.busy) / Math.max(1, after.total - before.total);
    before = after;
    quietWindows = share <= limit ? quietWindows + 1 : 0;
    if (quietWindows === 2) return;
  }
  console.error(`${what} did not settle; measuring anyway`);
}

// The whole machine nearly idle. A machine that never settles (other work running) is
// measured anyway after ten seconds.
export function quietMachine() {
  return settle(machineTicks, 0.15, 10000, "the machine");
}

// One process (the host finishing a write) nearly idle: its CPU time against the time that
// passed, both in clock ticks (Linux counts 100 a second).
export function quietProcess(pid) {
  return settle(
    () => ({ busy: processTicks(pid), total: performance.now() / 10 }),
    0.05,
    60000,
    `process ${pid}`,
  );
}
