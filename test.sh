#!/usr/bin/env bash
# Installs what is missing, builds the tests and fuzzers with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the fuzzers briefly on their seed corpora and
# then every test headless.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 5; 0 skips fuzzing)
#   FUZZ_JOBS=N      fuzz targets run at once (default 3)
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./scripts/setup

# Each folder uses only the folders below it (see the README's layout).
status=0
./scripts/check-includes || status=1

export CC=clang CXX=clang++
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Paths relative to the checkout, so several checkouts of the project share one cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
build=$root/build-test

cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DTARNWELL_SANITIZE=ON -DTARNWELL_FUZZ=ON -DTARNWELL_TESTS=ON -DTARNWELL_BENCH=ON >/dev/null
cmake --build "$build"

# Headless runs with a private runtime folder.
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnwell-xdg.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
scratch=$(mktemp -d /tmp/tarnwell-test.XXXXXX)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

seconds=${FUZZ_SECONDS:-5}
if [ "$seconds" != 0 ]; then
  ./scripts/fuzz-long -t "$seconds" -j "${FUZZ_JOBS:-3}" -b "$build" -o "$scratch/fuzz" || status=1
fi

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 || status=1
exit $status
