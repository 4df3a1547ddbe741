#!/usr/bin/env bash
# Builds the UI and then the C++ tree with one CMake preset (default: release).
# A second argument builds one half only: `ui` or `cpp`.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
part="${2:-all}"
if [ "$part" != cpp ]; then
  (cd ui && npm run --silent build)
fi
if [ "$part" != ui ]; then
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
fi
