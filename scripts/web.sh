#!/usr/bin/env bash
# Builds the web version of the game into build-web/ (index.html, index.js, index.wasm and
# index.data, the assets it preloads; the app's manifest, icons and service worker; a gzip and a
# brotli copy of each file): the libraries for wasm32 come from scripts/web-libs.sh, the assets
# from the desktop build's generator, of which one image set and one audio format are preloaded.
# Then, on request:
#   --serve   serves build-web/ on localhost (PORT, default 8080) with web/serve.js (the copies
#             compressed ahead, types and cache headers) and prints the address
#   --test    runs the headless browser test (tests/web) through CTest
# Environment: GRIMTRAIL_NATIVE_BUILD, the desktop build tree whose generated assets are used
# (default build/, configured with the release preset when it is not there yet); WEB_JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
serve=0
test=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $a (--serve, --test)" >&2; exit 2 ;;
  esac
done
jobs=${WEB_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
export WEB_JOBS=$jobs
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs acorn
started=$(date +%s)
step() { echo "web: $* ($(( $(date +%s) - started )) s)"; }

scripts/setup.sh
prefix=$(scripts/web-libs.sh | tail -n 1)
step "libraries in $prefix"

# The assets, made by the desktop build's generator (a host program), with the sounds encoded
# for the web: Ogg alone, at a quality that keeps a first visit's download small. Made again only
# when the generator changed.
native=${GRIMTRAIL_NATIVE_BUILD:-build}
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake --preset release >/dev/null
  native=build
fi
cmake --build "$native" --target assetgen -j "$jobs" >/dev/null
assetgen=$native/tools/assetgen/assetgen
generated=build-web/assets-web
if [ ! -f "$generated/.stamp" ] || [ "$assetgen" -nt "$generated/.stamp" ]; then
  rm -rf "$generated"
  "$assetgen" --out "$generated" --quality web >/dev/null
  touch "$generated/.stamp"
fi
cp tools/assetgen/settings.json "$generated/settings.json"
step "assets generated in $generated"

# One image set (the double one: phones have 2 to 3 pixels per CSS pixel, and the quadruple set
# would more than double the download), and only what the game reads: the base sheet descriptors
# and font (frames are given in base units), not the larger sets' copies, nor the app icons.
image_set=@2x
stage=build-web/stage/assets
mkdir -p "$stage"
staged=$(mktemp)
(
  cd "$generated"
  find . -type f ! -name '.*' | sort | while read -r f; do
    case "$f" in
      ./icons/* | *@4x.* | *@2x.json | *@2x.fnt) continue ;;
      *@2x.*) ;;
      *.png | *.jpg)
        [ -f "${f%.*}$image_set.${f##*.}" ] && continue ;;
    esac
    echo "$f"
  done
) >"$staged"
rm -rf "$stage.new"
mkdir -p "$stage.new"
(cd "$generated" && while read -r f; do
  mkdir -p "$root/$stage.new/$(dirname "$f")"
  cp -p "$f" "$root/$stage.new/$f"
done) <"$staged"
rm -f "$staged"
# The page is linked again only when what it preloads changed.
stamp_new=$(cd "$stage.new" && find . -type f | sort | xargs sha256sum | sha256sum | cut -c1-64)
if [ "$(cat build-web/stage/assets.stamp 2>/dev/null)" != "$stamp_new" ]; then
  rm -rf "$stage"
  mv "$stage.new" "$stage"
  echo "$stamp_new" >build-web/stage/assets.stamp
else
  rm -rf "$stage.new"
fi
step "staged $(find "$stage" -type f | wc -l) asset files ($(du -sh "$stage" | cut -f1))"

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGRIMTRAIL_WEB_PREFIX="$prefix" -DGRIMTRAIL_WEB_ASSETS="$root/$stage" \
  -DGRIMTRAIL_WEB_IMAGE_SET="$image_set" >build-web/configure.log 2>&1 ||
  { tail -n 30 build-web/configure.log; exit 1; }
cmake --build build-web --target grimtrail -j "$jobs"
node web/finish.js build-web "$generated/icons/web"
step "built build-web/index.html"

# What a first visit downloads, compressed as a web server would send it.
total_raw=0
total_gz=0
{
  printf '%-12s %12s %12s %12s\n' file bytes gzip brotli
  total_br=0
  for f in index.html index.js index.wasm index.data; do
    raw=$(stat -c %s "build-web/$f")
    gz=$(stat -c %s "build-web/$f.gz")
    br=$(stat -c %s "build-web/$f.br")
    total_raw=$((total_raw + raw))
    total_gz=$((total_gz + gz))
    total_br=$((total_br + br))
    printf '%-12s %12d %12d %12d\n' "$f" "$raw" "$gz" "$br"
  done
  printf '%-12s %12d %12d %12d\n' total "$total_raw" "$total_gz" "$total_br"
  # What index.data holds, by kind of file (each kind compressed on its own).
  printf '\n%-12s %12s %12s %6s\n' 'in .data' bytes gzip files
  (cd "$stage" && find . -type f | sed -n 's/.*\.\([a-z0-9]*\)$/\1/p' | sort | uniq -c) |
    while read -r count kind; do
      raw=$(find "$stage" -type f -name "*.$kind" -exec cat {} + | wc -c)
      gz=$(find "$stage" -type f -name "*.$kind" -exec cat {} + | gzip -9 -c | wc -c)
      printf '%-12s %12d %12d %6d\n' ".$kind" "$raw" "$gz" "$count"
    done
} | tee build-web/sizes.txt

if [ "$test" = 1 ]; then
  ctest --test-dir build-web --output-on-failure --timeout 600 || exit 1
  step "browser test done"
fi
if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  exec node web/serve.js build-web "$port"
fi
