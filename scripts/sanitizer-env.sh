# The sanitizer options of every run of the sanitizer build: scripts/test.sh, the window test and
# a developer running build-asan/src/grimtrail by hand all source this file (from bash).
#   . scripts/sanitizer-env.sh
# Leaks are checked at exit and any report ends the run with status 134; the suppressions name
# only system libraries (scripts/lsan.supp).
_grimtrail_root=$(cd "$(dirname "${BASH_SOURCE:-$0}")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$_grimtrail_root/scripts/lsan.supp
unset _grimtrail_root
