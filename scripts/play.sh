#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and its assets (no tests, no benchmarks) and
# starts it: with no arguments it shows the splash and then the menu. Extra arguments go to the
# game and are read from the folder you call this from, for example:
# scripts/play.sh --device iphone-5 --headless --screenshot 1000:shot.png
#   JOBS  parallel compile jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
(cd "$root" && cmake --preset release >/dev/null)
cmake --build "$root/build" --target grimtrail -j "${JOBS:-$(nproc)}"
exec "$root/build/src/grimtrail" --assets "$root/build/assets" "$@"
