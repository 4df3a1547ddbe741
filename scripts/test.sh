#!/usr/bin/env bash
# Sets up, builds and runs every test: GoogleTest through CTest (core, host, the real window
# under Xvfb), the UI's type check and Vitest, and Playwright against serve mode in Debian's
# Chromium. Ends with the time each phase took, so every run shows where the time goes.
# Screenshots land in $TIKRA_TEST_OUTPUT (default: test-output/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
jobs="$(nproc)"

phase "set-up" bash scripts/setup.sh
phase "UI build" bash scripts/build.sh ci ui
phase "C++ build" bash scripts/build.sh ci cpp

export TIKRA_TEST_OUTPUT="${TIKRA_TEST_OUTPUT:-$PWD/test-output}"
export TIKRA_BIN="$PWD/build/ci/host/tikranext"
mkdir -p "$TIKRA_TEST_OUTPUT"

# Test phases all run, whatever an earlier one said; the run fails if any of them failed.
status=0
phase "ctest" ctest --preset ci --parallel "$jobs" || status=1
phase "type check" bash -c "cd ui && npm run --silent check" || status=1
phase "Vitest" bash -c "cd ui && npm run --silent test" || status=1
# Each end-to-end file starts its own host and browser, so files run side by side where this
# Node.js can (its own default is one file at a time on two cores).
e2e_jobs=""
if node --help | grep -q -- --test-concurrency; then e2e_jobs="$jobs"; fi
phase "Playwright" bash -c "cd ui && TIKRA_E2E_JOBS=$e2e_jobs npm run --silent e2e" || status=1
exit "$status"
