// Prints every benchmark figure next to its budget, one line each, and ends with the tally.
//   node bench/report.mjs CORE_JSON STARTUP_JSON LARGE_INTERACTIONS_JSON TINY_INTERACTIONS_JSON
//     COMMAND_LINE_JSON
// CORE_JSON is Google Benchmark's JSON output (medians of repetitions), STARTUP_JSON what
// startup.mjs printed, the INTERACTIONS_JSON files what interactions.mjs printed on the large
// and on the tiny workspace. The budgets are those of the design's performance section, which are
// times on one core: work done on the calling thread alone is compared by its CPU time, so other
// people's load on a shared machine does not count against it; where the writer thread or
// another process takes part, by wall-clock time. Both are shown. Figures without a budget of
// their own are shown for context and not counted. Exits with 1 when a figure is missing or its
// benchmark failed, so a broken run is never read as a good one.
import { readFileSync } from "node:fs";

const CPU = "cpu";
const WALL = "wall";

const CORE = [
  [
    "normalizeState/moved",
    "normalizeState, large document (load path)",
    CPU,
    250,
  ],
  [
    "normalizeState/in_place",
    "normalizeState, large document (read in place)",
    CPU,
    250,
  ],
  ["serializeState", "serialising the large document", CPU, 150],
  ["backup/plain", "plain backup of the large workspace", WALL, 1000],
  ["backup/restore_plain", "restoring the plain backup, until stored", WALL, 1000],
  ["backup/encrypted", "encrypted backup of the large workspace", WALL, 1000],
  ["backup/restore_encrypted", "restoring the encrypted backup, until stored", WALL, 1000],
  [
    "load/parse_and_normalize",
    "opening: parse the stored text and normalise",
    CPU,
  ],
  [
    "store/update_project/returns",
    "store operation returns: edit a project",
    CPU,
    2,
  ],
  [
    "store/update_project/back_to_back",
    "store operation returns: edits back to back",
    WALL,
    2,
  ],
  [
    "store/add_blocked_series/returns",
    "store operation returns: add a blocked series",
    CPU,
    2,
  ],
  ["store/update_project/stored", "a store operation until stored", WALL, 20],
  [
    "blocked/placement_check",
    "blocked areas: placement check of a year-long series",
    CPU,
  ],
  [
    "blocked/occurrences_of_a_year",
    "blocked areas: occurrences of one year",
    CPU,
  ],
  [
    "blocked/next_free_start",
    "blocked areas: next free start past a series",
    CPU,
  ],
  ["tracking/entries_of_project", "entries of one project with sums", CPU, 5],
  [
    "tracking/entries_of_project/screenful",
    "a screenful of one project's entries with sums",
    CPU,
    5,
  ],
  [
    "tracking/timesheet_search",
    "timesheet rows over everything with a search",
    CPU,
    40,
  ],
  ["tracking/timesheet_csv_of_all", "timesheet CSV of every entry", CPU, 300],
  ["statistics/current_year", "statistics of the current year", CPU, 40],
  ["statistics/all", "statistics of everything", CPU, 40],
  [
    "budget/first_five_projects",
    "budget status of the first five projects with a budget",
    CPU,
    5,
  ],
  ["calendar/busiest_week", "calendar week of the large workspace", CPU, 5],
  ["calendar/year", "calendar year view", CPU, 40],
  // Its share of the 300 ms that building the invoice and rendering its PDF may take together.
  [
    "invoicing/invoice_of_500_entries",
    "building an invoice of 500 entries",
    CPU,
    150,
  ],
  // Asked again after every change of entries or invoices: one of the queries inside a click's
  // 50 ms.
  [
    "invoicing/panel_of_busiest_billed_project",
    "invoice panel of the project with the most invoices",
    CPU,
    10,
  ],
  // The other half of the 300 ms for building the invoice and its PDF.
  ["invoice/pdf_of_500_lines", "PDF of an invoice of 500 lines", CPU, 150],
  [
    "invoice/preview_of_500_lines",
    "preview display list of the same invoice",
    CPU,
  ],
];

// What a user feels, click → shown (interactions.mjs), with the budget on the large workspace
// and on the tiny one: a small workspace must answer within one frame.
const INTERACTIONS = [
  ["switchProject", "click a project → its newest entry heads the list"],
  ["openEntry", "click an entry → its dialog shows"],
  ["saveEntry", "save an entry's note → the list shows it"],
  ["openSettings", "click settings → a section shows"],
  ["start", "click Start → the timer shows running"],
  ["stop", "click Stop → its entry heads the list"],
];
const INTERACTION_BUDGETS = { large: 50, tiny: 16 };

const LABEL_WIDTH = 58;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2
    ? sorted[middle]
    : (sorted[middle - 1] + sorted[middle]) / 2;
}

const UNIT_MS = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 };

// The registered name, without what the options add ("/iterations:8", "/real_time").
function baseName(runName) {
  return runName.replace(/\/(iterations:\d+|real_time)/g, "");
}

// name → {wall, cpu} in ms: the median aggregate when repetitions ran, else the single run.
function coreFigures(file) {
  const output = JSON.parse(readFileSync(file, "utf8"));
  const figures = new Map();
  const failed = new Set();
  for (const run of output.benchmarks) {
    if (run.error_occurred) failed.add(baseName(run.run_name));
    if (run.run_type === "aggregate" && run.aggregate_name !== "median")
      continue;
    if (run.run_type === "iteration" && figures.has(baseName(run.run_name)))
      continue;
    const factor = UNIT_MS[run.time_unit];
    figures.set(baseName(run.run_name), {
      wall: run.real_time * factor,
      cpu: run.cpu_time * factor,
    });
  }
  for (const name of failed) figures.delete(name);
  return { figures, loadAverage: output.context.load_avg ?? [] };
}

function number(value, unit) {
  const digits = value < 10 ? 2 : value < 100 ? 1 : 0;
  return `${value.toFixed(digits)} ${unit}`;
}

const [coreFile, startupFile, largeFile, tinyFile, commandLineFile] =
  process.argv.slice(2);
const { figures, loadAverage } = coreFigures(coreFile);
const startup = JSON.parse(readFileSync(startupFile, "utf8")).runs;
const interactions = {
  large: JSON.parse(readFileSync(largeFile, "utf8")).interactions,
  tiny: JSON.parse(readFileSync(tinyFile, "utf8")).interactions,
};

const lines = [];
let within = 0;
let over = 0;
let broken = 0;

// `shown`: the figure compared with the budget; `other`: shown beside it.
function line(label, shown, unit, budget, other = "") {
  const name = label.padEnd(LABEL_WIDTH);
  if (shown === undefined) {
    lines.push(
      `${name} ${"no figure".padStart(9)}  (benchmark missing or failed)`,
    );
    broken += 1;
    return;
  }
  let verdict = "no budget of its own";
  if (budget !== undefined) {
    const ok = shown <= budget;
    verdict = `budget ${number(budget, unit)}: ${ok ? "within" : "OVER"}`;
    if (ok) within += 1;
    else over += 1;
  }
  lines.push(`${name} ${number(shown, unit).padStart(9)}  ${verdict}${other}`);
}

for (const [name, label, clock, budget] of CORE) {
  const figure = figures.get(name);
  const shown = figure?.[clock];
  const otherClock = clock === CPU ? WALL : CPU;
  const other = figure
    ? ` (${otherClock} ${number(figure[otherClock], "ms")})`
    : "";
  line(`${label}, ${clock}`, shown, "ms", budget, other);
}
line(
  "cold start to the main view, serve mode, wall",
  startup.length ? median(startup.map((run) => run.startMs)) : undefined,
  "ms",
  1500,
);
line(
  "host peak memory (VmHWM, highest of the runs)",
  startup.length
    ? Math.max(...startup.map((run) => run.peakKb)) / 1024
    : undefined,
  "MB",
  200,
);
for (const size of ["large", "tiny"]) {
  for (const [name, label] of INTERACTIONS) {
    const times = interactions[size][name] ?? [];
    line(
      `${label}, ${size}`,
      times.length ? median(times) : undefined,
      "ms",
      INTERACTION_BUDGETS[size],
    );
  }
}
const commandLine = JSON.parse(readFileSync(commandLineFile, "utf8"));
for (const [name, label, budget] of [
  ["log", "command line: log --format json, all entries, wall", 150],
  ["report", "command line: report --project over five years, wall", 60],
  ["import", "command line: import 100 000 timew intervals, wall", 2000],
]) {
  const times = commandLine[name] ?? [];
  line(label, times.length ? median(times) : undefined, "ms", budget);
}

if (loadAverage.length) {
  console.log(
    `load average while measuring: ${loadAverage.map((v) => v.toFixed(1)).join(", ")}`,
  );
}
console.log(lines.join("\n"));
console.log(`${within} within budget, ${over} over budget`);
process.exit(broken ? 1 : 0);
