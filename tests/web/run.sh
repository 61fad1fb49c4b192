#!/usr/bin/env bash
# Runs the headless browser test on a built page folder (build-web/): puppeteer-core from npm,
# installed once into a folder outside the checkout named after its lock file, drives Debian's
# chromium. Screenshots land in <folder>/screenshots/. With --bench it runs bench.js instead,
# which prints the page's frame rates (crops in <folder>/bench/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$(cd "${1:?usage: run.sh BUILD_WEB_DIR [--bench]}" && pwd)
cache=${GRIMTRAIL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/grimtrail-web}
modules=$cache/npm-$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -c1-16)
if [ ! -f "$modules/.complete" ]; then
  if ! command -v npm >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
  fi
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  # No install scripts: puppeteer-core fetches nothing, the browser is Debian's.
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  touch "$modules/.complete"
fi
export NODE_PATH=$modules/node_modules
export GRIMTRAIL_WEB_SITE=$site
[ "${2:-}" = --bench ] && exec node "$here/bench.js"
exec node --test --test-reporter=spec "$here/browser.test.js"
