#!/usr/bin/env bash
# Builds the libraries of the web version (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, freetype,
# tinyxml2, and the nlohmann-json headers) for wasm32 from the Debian source packages, into a
# prefix cached outside the checkout, and prints the prefix's path as its last line.
#
# The prefix is named after the source packages' versions, emscripten's version and this script,
# so a second run (or a second checkout) reuses it, and a change to any of them builds afresh.
#   GRIMTRAIL_WEB_CACHE  where prefixes live (default ${XDG_CACHE_HOME:-~/.cache}/grimtrail-web)
#   WEB_JOBS             parallel jobs (default: the cores, at most 6)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${GRIMTRAIL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/grimtrail-web}
jobs=${WEB_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype tinyxml2)
log() { echo "web-libs: $*" >&2; }

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# apt-get source needs deb-src entries; they are made to match the deb entries already there.
have_deb_src() {
  grep -rqsE '^\s*deb-src\s|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
  log "adding deb-src entries beside the deb entries"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:\s*deb\s*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^\s*deb\s' /etc/apt/sources.list | sed -E 's/^\s*deb\s/deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && "${sudo_cmd[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/grimtrail-deb-src.list
  fi
  [ -s "$tmp" ] && "${sudo_cmd[@]}" install -m 644 "$tmp" /etc/apt/sources.list.d/grimtrail-deb-src.sources
  rm -f "$tmp" "$tmp.list"
  "${sudo_cmd[@]}" apt-get update -qq
fi

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n 1
}
key_text="emscripten $(dpkg-query -W -f='${Version}' emscripten)"$'\n'
key_text+="nlohmann-json3-dev $(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"$'\n'
for s in "${sources[@]}"; do
  v=$(source_version "$s")
  if [ -z "$v" ]; then
    log "ERROR: no source package $s (is the deb-src entry there? try apt-get update)"
    exit 1
  fi
  key_text+="$s $v"$'\n'
done
key_text+=$(sha256sum "$here/web-libs.sh" | cut -c1-64)
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

log "building the libraries into $prefix ($jobs jobs)"
started=$(date +%s)
work=$(mktemp -d "$cache/work-XXXXXX" 2>/dev/null || { mkdir -p "$cache" && mktemp -d "$cache/work-XXXXXX"; })
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include"
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs acorn
(cd "$work" && apt-get source -qq "${sources[@]}" >/dev/null 2>&1) || {
  log "ERROR: apt-get source ${sources[*]} failed"
  exit 1
}

build() {  # build <source dir glob> <cmake options>...
  local dir
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1)
  shift
  [ -n "$dir" ] || { log "ERROR: no source folder for $1"; exit 1; }
  log "$(basename "$dir")"
  emcmake cmake -S "$dir" -B "$dir/_build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$dir/_configure.log" 2>&1 ||
    { tail -n 30 "$dir/_configure.log" >&2; exit 1; }
  cmake --build "$dir/_build" -j "$jobs" >"$dir/_build.log" 2>&1 || { tail -n 30 "$dir/_build.log" >&2; exit 1; }
  cmake --install "$dir/_build" >/dev/null
}

build 'libsdl2-2*' -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON
# The game's fonts are TrueType: FreeType registers only the modules they need (the TrueType
# driver with its tables, the hinter for fonts without hints, the renderers), so the linker
# leaves the other formats' drivers out of the page's code.
freetype_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'freetype-2*' | head -n 1)
[ -n "$freetype_dir" ] && cat >"$freetype_dir/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
build 'freetype-2*' -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# The web version's pictures are PNG and JPEG, its sounds Ogg (scripts/web.sh stages no other
# kind): the other formats' readers would only add to the code a phone downloads.
build 'libsdl2-image-2*' -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_SAMPLES=OFF
build 'libsdl2-mixer-2*' -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
build 'libsdl2-ttf-2*' -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
build 'tinyxml2-*' -Dtinyxml2_BUILD_TESTING=OFF
cp -r /usr/include/nlohmann "$prefix/include/"
printf '%s\n' "$key_text" >"$prefix/.complete"
log "libraries built in $(( $(date +%s) - started )) s"
echo "$prefix"
