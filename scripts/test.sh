#!/usr/bin/env bash
# Sets up, builds and runs every test: GoogleTest through CTest (core, host, the real window
# under Xvfb), the UI's type check and Vitest, and Playwright against serve mode in Debian's
# Chromium.
# Screenshots land in $TIKRA_TEST_OUTPUT (default: test-output/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh ci

export TIKRA_TEST_OUTPUT="${TIKRA_TEST_OUTPUT:-$PWD/test-output}"
export TIKRA_BIN="$PWD/build/ci/host/tikranext"
mkdir -p "$TIKRA_TEST_OUTPUT"

status=0
ctest --preset ci || status=1
(cd ui && npm run --silent check) || status=1
(cd ui && npm run --silent test) || status=1
(cd ui && npm run --silent e2e) || status=1
exit "$status"
