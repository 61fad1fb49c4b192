#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the leaderboard server and the game's assets (which its
# replays load) and starts it on 127.0.0.1, keeping its scores in an SQLite file under
# $XDG_DATA_HOME/grimtrail-server/ (default ~/.local/share/grimtrail-server/). Other arguments go
# to the server (`--port N`, `--allow-origin URL`, ...; `--help` lists them).
#   scripts/server.sh --postgres URL   a PostgreSQL database by its connection URL instead
#   JOBS  parallel compile jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
(cd "$root" && cmake --preset release >/dev/null)
cmake --build "$root/build" --target grimtrail-server -j "${JOBS:-$(nproc)}"
store=()
case " $* " in
  *" --postgres "*) ;;
  *)
    data=${XDG_DATA_HOME:-$HOME/.local/share}
    case "$data" in /*) ;; *) data=$HOME/.local/share ;; esac
    mkdir -p "$data/grimtrail-server"
    store=(--database "$data/grimtrail-server/scores.sqlite")
    ;;
esac
exec "$root/build/src/grimtrail-server" --bind 127.0.0.1 --assets "$root/build/assets" \
  ${store[@]+"${store[@]}"} "$@"
