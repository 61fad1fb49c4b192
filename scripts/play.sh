#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release build and starts the game.
# Extra arguments go to the game, for example: scripts/play.sh --device iphone-5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/src/grimtrail --assets build/assets "$@"
