#!/bin/sh
# Runs the asset generator twice into fresh folders and fails if any file differs.
# Usage: tools/assetgen/check-deterministic.sh [path/to/assetgen]
set -eu
gen=${1:-build/tools/assetgen/assetgen}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$gen" --out "$tmp/a" >/dev/null
"$gen" --out "$tmp/b" >/dev/null
diff -r "$tmp/a" "$tmp/b"
echo "assetgen output is identical across runs ($(find "$tmp/a" -type f | wc -l) files)"
