#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs them, then runs each fuzz target for a bounded time.
#   FUZZ_SECONDS  seconds per fuzz target (default 60; 0 skips fuzzing)
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1
jobs=$(nproc)
start=$(date +%s)

cmake --preset asan >/dev/null || exit 1
cmake --build --preset asan -j "$jobs" || exit 1
. scripts/sanitizer-env.sh
ctest --preset asan -j "$jobs" --timeout 600
tests_rc=$?
# The long runs' figures (label soak), read from the tests' own lines in ctest's log.
ctest_log=build-asan/Testing/Temporary/LastTest.log
if [ -f "$ctest_log" ]; then
  soak_hours=$(grep -oE '^soak mode [0-9]+: [0-9.]+ game hours' "$ctest_log" | awk '{s += $4} END {printf "%.1f", s}')
  storm_events=$(grep -oE '^storm from [^:]+: seed [0-9]+, [0-9]+ events' "$ctest_log" | awk '{s += $6} END {print s + 0}')
  echo "soak: ${soak_hours} game hours played by the bot; storms: ${storm_events} random events thrown"
fi

# The web version, built with the asan tree's generated assets, and its headless browser test.
web_start=$(date +%s)
GRIMTRAIL_NATIVE_BUILD=build-asan scripts/web.sh --test
web_rc=$?
echo "web: build and browser test $([ $web_rc -eq 0 ] && echo passed || echo FAILED) in $(( $(date +%s) - web_start ))s"

# The game as the play command builds it: -O3 finds warnings the sanitizer build does not.
release_start=$(date +%s)
cmake --preset release >/dev/null && cmake --build --preset release --target grimtrail -j "$jobs" >build/grimtrail-build.log 2>&1
release_rc=$?
[ $release_rc -eq 0 ] || tail -n 40 build/grimtrail-build.log
echo "release: the game $([ $release_rc -eq 0 ] && echo built || echo FAILED to build) in $(( $(date +%s) - release_start ))s"

fuzz_failed=0
fuzz_run=0
fuzz_seconds=${FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" -gt 0 ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" || exit 1
  # The fuzz build makes no assets; the targets that run the game take the ones built above.
  export GRIMTRAIL_ASSETS=$PWD/build-asan/assets
  pids=()
  names=()
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    # The decoders start from the game's own files, which the build made (nothing generated is
    # committed): each seed is prefixed with the byte that picks its format where there is one.
    assets=$GRIMTRAIL_ASSETS
    flags=()
    case $name in
      font_decode_fuzz) cp "$assets/arial-rounded.ttf" "$corpus/seed-ttf" ;;
      picture_decode_fuzz) cp "$assets/images/effects/particles/piece-destroy.png" "$corpus/seed-png" ;;
      sound_decode_fuzz)
        { printf '\0'; cat "$assets/audio/select-piece.wav"; } >"$corpus/seed-wav"
        { printf '\1'; cat "$assets/audio/select-piece.ogg"; } >"$corpus/seed-ogg"
        { printf '\2'; head -c 16384 "$assets/audio/track1.mp3"; } >"$corpus/seed-mp3"
        # The leak check stays off here: Debian's SDL_mixer keeps blocks of SDL's allocator on
        # more than one refusal (the MP3 tag reader's, which the target excuses, and a FLAC
        # stream whose metadata cannot be read: about 800 KB, met in one 60 s run of six), so a
        # run would fail on whichever the fuzzer meets first. Memory errors and allocations out
        # of bounds still fail it; the target's excuses make a leak hunt by hand a short one.
        flags=(-detect_leaks=0) ;;
    esac
    build-fuzz/fuzz/"$name" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      "${flags[@]}" "$corpus" "${seeds[@]}" >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    fuzz_run=$((fuzz_run + 1))
    if wait "${pids[$i]}"; then
      echo "fuzz ${names[$i]}: no crash in ${fuzz_seconds}s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
    else
      fuzz_failed=$((fuzz_failed + 1))
      echo "fuzz ${names[$i]}: FAILED"; tail -n 40 "build-fuzz/${names[$i]}.log"
    fi
  done
fi

elapsed=$(( $(date +%s) - start ))
echo "summary: tests $([ $tests_rc -eq 0 ] && echo passed || echo FAILED), web $([ $web_rc -eq 0 ] && echo passed || echo FAILED), release $([ $release_rc -eq 0 ] && echo built || echo FAILED), fuzz targets $((fuzz_run - fuzz_failed)) of $fuzz_run clean, ${elapsed}s"
[ $tests_rc -eq 0 ] && [ $web_rc -eq 0 ] && [ $release_rc -eq 0 ] && [ $fuzz_failed -eq 0 ]
