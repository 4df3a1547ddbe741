#!/usr/bin/env bash
# Builds the UI and then the C++ tree with one CMake preset (default: release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
(cd ui && npm run --silent build)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
