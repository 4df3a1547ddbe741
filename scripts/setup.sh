#!/usr/bin/env bash
# Installs everything TikraNext needs to build, run and test on Debian 12, then the UI's npm
# packages. Safe to run again: it installs only what is missing. Uses sudo only when not root.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format ccache mold
  # libraries
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
  libcpp-httplib-dev libicu-dev libcairo2-dev libfreetype-dev librsvg2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus-x11 chromium sqlite3
  qpdf poppler-utils
  # the font of the documents and of the test screenshots
  fonts-noto-core
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
# Node.js 18 or newer (Debian 12's own is enough); keep a newer one that is already there.
if ! command -v node >/dev/null || [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 18 ]; then
  missing+=(nodejs npm)
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm ci is skipped when node_modules already matches the lock file.
if [ ! -f ui/node_modules/.package-lock.json ] || ! cmp -s ui/package-lock.json ui/node_modules/.tikra-lock; then
  (cd ui && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.tikra-lock)
fi
