#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the leaderboard server and the game's assets (which its
# replays load) and starts it on 127.0.0.1, keeping its scores in an SQLite file under
# $XDG_DATA_HOME/grimtrail-server/ (default ~/.local/share/grimtrail-server/). Other arguments go
# to the server (`--port N`, `--allow-origin URL`, ...; `--help` lists them).
#   scripts/server.sh --postgres URL   PostgreSQL instead of SQLite (not built yet: refused)
#   JOBS  parallel compile jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --postgres)
      echo "server.sh: the PostgreSQL store is not built yet; the server keeps its scores in SQLite" >&2
      exit 2
      ;;
    *) args+=("$1") ;;
  esac
  shift
done
"$root/scripts/setup.sh"
(cd "$root" && cmake --preset release >/dev/null)
cmake --build "$root/build" --target grimtrail-server -j "${JOBS:-$(nproc)}"
data=${XDG_DATA_HOME:-$HOME/.local/share}
case "$data" in /*) ;; *) data=$HOME/.local/share ;; esac
mkdir -p "$data/grimtrail-server"
exec "$root/build/src/grimtrail-server" --bind 127.0.0.1 --assets "$root/build/assets" \
  --database "$data/grimtrail-server/scores.sqlite" ${args[@]+"${args[@]}"}
