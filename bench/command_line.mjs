// The command line as whole processes on the large workspace: `log --format json` of every
// entry, `report --project P` over five years (P the project with the most time), and importing
// 100 000 intervals of a `timew export` file into an empty data folder (a fresh one each run).
//   node bench/command_line.mjs --bin PATH --data-dir DIR [--runs N]
// Prints {"log": [ms…], "report": [ms…], "import": [ms…]} as JSON.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { option } from "./options.mjs";

const bin = option("--bin");
const dataDir = option("--data-dir");
const runs = Number(option("--runs", "3"));
const IMPORTED = 100000;

function timed(args) {
  const started = performance.now();
  execFileSync(bin, args, {
    stdio: ["ignore", "ignore", "inherit"],
    maxBuffer: 1 << 30,
  });
  return performance.now() - started;
}

// `timew export` writes UTC instants as 20240101T080000Z.
function timewTime(ms) {
  return new Date(ms)
    .toISOString()
    .replace(/[-:]/g, "")
    .replace(/\.\d+Z$/, "Z");
}

function timewExport() {
  const first = Date.UTC(2020, 0, 1, 8);
  const lines = [];
  for (let i = 0; i < IMPORTED; i += 1) {
    const start = first + i * 3 * 3600000;
    lines.push(
      JSON.stringify({
        id: IMPORTED - i,
        start: timewTime(start),
        end: timewTime(start + 5400000),
        tags: [`Project ${i % 40}`, `Activity ${i % 7}`],
        annotation: `Imported interval ${i}`,
      }),
    );
  }
  return `[\n${lines.join(",\n")}\n]\n`;
}

const projects = JSON.parse(
  execFileSync(bin, ["--data-dir", dataDir, "projects", "--format", "json"], {
    encoding: "utf8",
  }),
);
const busiest = projects.reduce((a, b) => (b.hours > a.hours ? b : a));
const fiveYearsAgo = new Date();
fiveYearsAgo.setFullYear(fiveYearsAgo.getFullYear() - 5);
const from = fiveYearsAgo.toISOString().slice(0, 10);

const work = mkdtempSync(path.join(tmpdir(), "tikra-bench-cli-"));
const file = path.join(work, "export.json");
writeFileSync(file, timewExport());
const result = { log: [], report: [], import: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    result.log.push(timed(["--data-dir", dataDir, "log", "--format", "json"]));
    result.report.push(
      timed([
        "--data-dir",
        dataDir,
        "report",
        "--project",
        busiest.name,
        "--from",
        from,
        "--format",
        "csv",
      ]),
    );
    const target = mkdtempSync(path.join(work, "data-"));
    result.import.push(timed(["--data-dir", target, "import", "timew", file]));
    rmSync(target, { recursive: true, force: true });
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(JSON.stringify(result));
