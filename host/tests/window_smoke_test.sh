#!/usr/bin/env bash
# Opens the real window under a virtual display with --self-check and checks its report: the
# page came from the app's own origin as a secure context, finished its first bridge round trip
# (`app-ready`) and shows the version the host answered. Copies the screenshot to
# $TIKRA_TEST_OUTPUT/window-start.png when that folder is set.
# Usage: window_smoke_test.sh <tikranext binary> <expected version>
set -euo pipefail
binary="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
LIBGL_ALWAYS_SOFTWARE=1 timeout 120 \
  xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- "$binary" --data-dir "$work/data" --self-check "$work/out" || status=$?

if [ -n "${TIKRA_TEST_OUTPUT:-}" ] && [ -f "$work/out/screenshot.png" ]; then
  mkdir -p "$TIKRA_TEST_OUTPUT"
  cp "$work/out/screenshot.png" "$TIKRA_TEST_OUTPUT/window-start.png"
fi

node - "$work/out" "$version" "$status" <<'JS'
const fs = require("fs");
const [folder, version, status] = process.argv.slice(2);
const problems = [];
let report = {};
try {
  report = JSON.parse(fs.readFileSync(`${folder}/report.json`, "utf8"));
} catch (e) {
  problems.push(`no readable report: ${e.message}`);
}
if (status !== "0") problems.push(`exit code ${status}`);
if (!String(report.href).startsWith("app://tikranext/")) problems.push(`href ${report.href}`);
if (report.secureContext !== true) problems.push(`secureContext ${report.secureContext}`);
if (report.ready !== true) problems.push(`ready ${report.ready}`);
if (report.appVersion !== version) problems.push(`appVersion ${JSON.stringify(report.appVersion)}`);
let png = Buffer.alloc(0);
try {
  png = fs.readFileSync(`${folder}/screenshot.png`);
} catch {}
if (!png.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]))) {
  problems.push("no PNG screenshot");
}
if (problems.length) {
  console.error(`window self-check failed: ${problems.join("; ")}`);
  console.error(JSON.stringify(report));
  process.exit(1);
}
console.log(`window self-check passed: ${JSON.stringify(report)}`);
JS
