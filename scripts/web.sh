#!/usr/bin/env bash
# Builds the web version of the game into build-web/ (index.html, the splash's picture splash.jpg,
# index.js, index.wasm and index.data, the files start-up reads; menu.data, game.data and more.data with their loaders
# menu.js, game.js and more.js, fetched one after the other once the first frame's files are in;
# the app's manifest, icons and service worker; a gzip and a brotli copy of each file): the
# libraries for wasm32 come from scripts/web-libs.sh, the assets from the desktop build's
# generator, of which one image set and one audio format are taken.
# Then, on request:
#   --serve   serves build-web/ on localhost (PORT, default 8080) with web/serve.js (the copies
#             compressed ahead, types and cache headers) and prints the address
#   --test    runs the headless browser test (tests/web) through CTest
#   --bench   prints the frame rates of a phone's 3x screen in headless chromium (tests/web/bench.js:
#             GRIMTRAIL_BENCH_RUNS, GRIMTRAIL_BENCH_SECONDS, GRIMTRAIL_BENCH_RATIOS)
# Environment: GRIMTRAIL_NATIVE_BUILD, the desktop build tree whose generated assets are used
# (default build/, configured with the release preset when it is not there yet); WEB_JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
serve=0
test=0
bench=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    --bench) bench=1 ;;
    -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $a (--serve, --test, --bench)" >&2; exit 2 ;;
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
image_set=@2x  # the one image set the page takes (see below)
native=${GRIMTRAIL_NATIVE_BUILD:-build}
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake --preset release >/dev/null
  native=build
fi
cmake --build "$native" --target assetgen -j "$jobs" >/dev/null
# The browser test replays a game of the page with the desktop program, and sends games to the
# leaderboard server.
if [ "$test" = 1 ]; then cmake --build "$native" --target grimtrail grimtrail-server -j "$jobs" >/dev/null; fi
case $native in /*) ;; *) native=$root/$native ;; esac
export GRIMTRAIL_NATIVE_BUILD=$native
assetgen=$native/tools/assetgen/assetgen
generated=build-web/assets-web
# The stamp names how the pictures were made ready, so that a change to that makes them again.
recipe="quantized 85-100, skies as JPEG 90 with their alpha, zopflipng, splash as JPEG 80"
if [ ! -f "$generated/.stamp" ] || [ "$assetgen" -nt "$generated/.stamp" ] ||
  [ "$(cat "$generated/.stamp")" != "$recipe" ]; then
  rm -rf "$generated"
  "$assetgen" --out "$generated" --quality web >/dev/null
  # The pictures of the image set the page takes go to a palette of at most 256 colours with
  # their alpha, dithered: a third of the bytes, and side by side with the desktop's the same
  # to the eye. A picture that would lose more than that keeps its own colours: one that
  # pngquant rates under 85 (the pieces' sheet, with its many shades), and those whose wide
  # soft gradients came out in visible rings (the dialogs' panel, the menu's glowing sky). The
  # skies go to JPEG colour with their alpha in a grey PNG beside them (web/jpeg-alpha.py): a
  # third of their bytes, and no rings. The dialogs' sheet would not shrink as JPEG (its many
  # hard edges), so it keeps its colours as it is.
  quantized=0
  /usr/bin/python3 web/jpeg-alpha.py 90 "$generated"/images/game/background-[0-9]"$image_set".png
  while read -r f; do
    case "$f" in
      */dialog/dialog-assets"$image_set".png | */game/background-*"$image_set".png | *.alpha.png)
        echo "web: $f keeps its own colours (its gradients)"
        continue ;;
    esac
    if OMP_NUM_THREADS=$jobs pngquant --speed 1 --quality 85-100 --strip -f -o "$f.q" "$f" 2>/dev/null &&
      [ "$(stat -c %s "$f.q")" -lt "$(stat -c %s "$f")" ]; then
      mv "$f.q" "$f"
      quantized=$((quantized + 1))
    else
      rm -f "$f.q"
      echo "web: $f keeps its own colours"
    fi
  done < <(find "$generated" -path "$generated/icons" -prune -o -name "*$image_set.png" -print | sort)
  echo "web: $quantized pictures quantized"
  # Then every PNG the page takes is packed again by zopflipng, losslessly (the same pixels): the
  # generator's PNG writer chooses its filters poorly, and the dialogs' sheet, which the menu
  # needs before it can show, is a third smaller for it. The skies' JPEG colour is left as it is.
  before=$(find "$generated" -path "$generated/icons" -prune -o -name "*$image_set*.png" -printf '%s\n' |
    awk '{ n += $1 } END { print n }')
  find "$generated" -path "$generated/icons" -prune -o \
    \( -name "*$image_set.png" -o -name "*$image_set.alpha.png" \) ! -name "background-[0-9]$image_set.png" -print0 |
    xargs -0 -r -n 1 -P "$jobs" sh -c \
      'zopflipng -y --iterations=1 "$1" "$1.z" >/dev/null 2>&1 && [ "$(stat -c %s "$1.z")" -lt "$(stat -c %s "$1")" ] &&
       mv "$1.z" "$1"; rm -f "$1.z"' _
  after=$(find "$generated" -path "$generated/icons" -prune -o -name "*$image_set*.png" -printf '%s\n' |
    awk '{ n += $1 } END { print n }')
  echo "web: the pictures packed again: $before bytes, now $after"
  # The splash's picture is most of what the first frame needs beside the code: saved again as a
  # progressive JPEG of quality 80 it is 68 KB instead of 100, the same to the eye on a phone.
  /usr/bin/python3 -c 'import sys; from PIL import Image
im = Image.open(sys.argv[1]); im.load(); im.save(sys.argv[1], "JPEG", quality=80, optimize=True, progressive=True)' \
    "$generated/images/splash/game-splash$image_set.jpg"
  echo "$recipe" >"$generated/.stamp"
fi
cp tools/assetgen/settings.json "$generated/settings.json"
step "assets generated in $generated"

# The two fonts cut to the characters the game can show (web/font-subset.py says which): the
# dialogs' font comes with the menu, and whole it is five times what the game draws. Cut again
# only when the font, the characters or the cutter changed.
fonts=build-web/fonts-web
mkdir -p "$fonts"
chars=$(/usr/bin/python3 web/font-subset.py --unicodes src "$generated")
for font in Ghostwriter.ttf arial-rounded.ttf; do
  key=$({ sha256sum <"$generated/$font"; sha256sum <web/font-subset.py; echo "$chars"; } | sha256sum | cut -c1-64)
  if [ ! -f "$fonts/$font" ] || [ "$(cat "$fonts/$font.stamp" 2>/dev/null)" != "$key" ]; then
    /usr/bin/python3 web/font-subset.py "$generated/$font" "$fonts/$font.new" src "$generated"
    mv "$fonts/$font.new" "$fonts/$font"
    echo "$key" >"$fonts/$font.stamp"
    echo "web: $font cut to $(echo "$chars" | tr '\n' ' ')- $(stat -c %s "$fonts/$font") bytes, whole $(stat -c %s "$generated/$font")"
  fi
done

# One image set (the double one: phones have 2 to 3 pixels per CSS pixel, and the quadruple set
# would more than double the download), and only what the game reads: the base sheet descriptors
# and font (frames are given in base units), not the larger sets' copies, nor the app icons.
# The files come in four parts, so that the splash and then the menu come up early on a slow
# line: what start-up reads (preloaded before the first frame: index.data, the small files), what
# the menu shows (menu.data, fetched as soon as
# the first frame's files are in and mostly there before the splash's three seconds are over),
# what a game shows (game.data) and last the music and the menu's other pictures (more.data).
# The game opens no file of a later part before the page has told it that the part is there.
# The splash's picture is none of them: the page fetches it first as splash.jpg, shows it while
# the rest comes, and puts it into the game's files before the game starts.
part_of() {
  case "$1" in
    ./audio/menu.ogg | ./audio/track*.ogg) echo more ;;
    # The buttons' sound (SFX_MENU) is loaded with the sound, a second after launch; the others
    # come with the game's files.
    ./audio/hit-button.ogg) echo first ;;
    ./audio/*.ogg) echo game ;;
    ./images/game/background-1"$image_set".png | ./images/game/background-1"$image_set".alpha.png)
      echo menu ;;  # the first menu's picture
    ./images/game/background-*) echo more ;;
    # A game shows the first two gameplay pictures until the others have come.
    ./images/game/gameplay-background-[12]"$image_set".png) echo game ;;
    ./images/game/gameplay-background-*) echo more ;;
    ./images/effects/particles/menu-ghost"$image_set".png) echo menu ;;
    ./images/game/*.png | ./images/effects/*.png | ./images/tutorial/* | ./fonts/* | ./arial-rounded.ttf) echo game ;;
    ./images/splash/*) echo page ;;
    # The menu's and the dialogs' sheets, and the dialogs' font.
    *.png | *.jpg | *.ttf) echo menu ;;
    *) echo first ;;
  esac
}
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
for part in first menu game more; do
  stage=build-web/stage/$part/assets
  rm -rf "$stage.new"
  mkdir -p "$stage.new"
  (cd "$generated" && while read -r f; do
    [ "$(part_of "$f")" = "$part" ] || continue
    mkdir -p "$root/$stage.new/$(dirname "$f")"
    from=$f
    case $f in ./*.ttf) [ -f "$root/$fonts/${f#./}" ] && from=$root/$fonts/${f#./} ;; esac
    cp -p "$from" "$root/$stage.new/$f"
  done) <"$staged"
  # A part is packed (or the page linked) again only when what it holds changed.
  stamp_new=$(cd "$stage.new" && find . -type f | sort | xargs sha256sum | sha256sum | cut -c1-64)
  if [ "$(cat "build-web/stage/$part/assets.stamp" 2>/dev/null)" != "$stamp_new" ] || [ ! -d "$stage" ]; then
    rm -rf "$stage"
    mv "$stage.new" "$stage"
    echo "$stamp_new" >"build-web/stage/$part/assets.stamp"
  else
    rm -rf "$stage.new"
  fi
  step "staged $part: $(find "$stage" -type f | wc -l) asset files ($(du -sh "$stage" | cut -f1))"
  # The later parts are mounted into the same folder by emscripten's file packager; the service
  # worker keeps them, so they have no cache of their own in IndexedDB.
  if [ "$part" != first ] && { [ ! -f "build-web/$part.js" ] || [ "build-web/stage/$part/assets.stamp" -nt "build-web/$part.js" ]; }; then
    python3 /usr/share/emscripten/tools/file_packager.py "build-web/$part.data" --preload "$stage@/assets" \
      --js-output="build-web/$part.js" --no-node >/dev/null
  fi
done
rm -f "$staged"
splash=images/splash/game-splash$image_set.jpg
cmp -s "$generated/$splash" build-web/splash.jpg || cp "$generated/$splash" build-web/splash.jpg
rm -rf build-web/stage/assets build-web/stage/assets.stamp  # the single part of earlier builds
stage=build-web/stage/first/assets

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGRIMTRAIL_WEB_PREFIX="$prefix" -DGRIMTRAIL_WEB_ASSETS="$root/$stage" \
  -DGRIMTRAIL_WEB_IMAGE_SET="$image_set" >build-web/configure.log 2>&1 ||
  { tail -n 30 build-web/configure.log; exit 1; }
cmake --build build-web --target grimtrail -j "$jobs"
node web/finish.js build-web "$generated/icons/web" "$splash"
step "built build-web/index.html"

# What a first visit downloads, compressed as a web server would send it.
total_raw=0
total_gz=0
{
  printf '%-12s %12s %12s %12s\n' file bytes gzip brotli
  total_br=0
  for f in index.html splash.jpg index.js index.wasm index.data menu.js menu.data game.js game.data more.js more.data; do
    raw=$(stat -c %s "build-web/$f")
    gz=$raw br=$raw  # a picture is sent as it is
    [ -f "build-web/$f.gz" ] && gz=$(stat -c %s "build-web/$f.gz")
    [ -f "build-web/$f.br" ] && br=$(stat -c %s "build-web/$f.br")
    total_raw=$((total_raw + raw))
    total_gz=$((total_gz + gz))
    total_br=$((total_br + br))
    printf '%-12s %12d %12d %12d\n' "$f" "$raw" "$gz" "$br"
  done
  printf '%-12s %12d %12d %12d\n' total "$total_raw" "$total_gz" "$total_br"
  # What each part holds, by kind of file (each kind compressed on its own).
  for part in first menu game more; do
    stage=build-web/stage/$part/assets
    name=$([ "$part" = first ] && echo index || echo "$part")
    printf '\n%-12s %12s %12s %6s\n' "in $name.data" bytes gzip files
    (cd "$stage" && find . -type f | sed -n 's/.*\.\([a-z0-9]*\)$/\1/p' | sort | uniq -c) |
      while read -r count kind; do
        raw=$(find "$stage" -type f -name "*.$kind" -exec cat {} + | wc -c)
        gz=$(find "$stage" -type f -name "*.$kind" -exec cat {} + | gzip -9 -c | wc -c)
        printf '%-12s %12d %12d %6d\n' ".$kind" "$raw" "$gz" "$count"
      done
  done
} | tee build-web/sizes.txt

if [ "$test" = 1 ]; then
  ctest --test-dir build-web --output-on-failure --timeout 600 || exit 1
  step "browser test done"
fi
if [ "$bench" = 1 ]; then
  tests/web/run.sh build-web --bench || exit 1
fi
if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  exec node web/serve.js build-web "$port"
fi
