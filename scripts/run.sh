#!/usr/bin/env bash
# Sets up, builds and starts TikraNext: a window with a display, serve mode without one.
# Arguments are passed on (for example --serve or --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/host/tikranext "$@"
