#!/usr/bin/env bash
# Installs what is missing, builds the player in release mode and starts it.
#   ./run.sh [player options] [problem-or-page] [player options]
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
root=$PWD

./scripts/setup >&2

export CC=clang CXX=clang++
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
build=$root/build-release
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DTARNWELL_TESTS=OFF >/dev/null
cmake --build "$build" --target player >&2

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; the player runs offscreen (set DISPLAY to see it)" >&2
  export QT_QPA_PLATFORM=offscreen
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnwell-xdg.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

# Without a problem the bundled example is played. Options and the problem
# come in any order; options that take a value are followed by it.
have_problem=0
expect_value=0
for a in "$@"; do
  if [ "$expect_value" = 1 ]; then expect_value=0; continue; fi
  case "$a" in
    --quit-after|--review-data) expect_value=1 ;;
    --*=*|-*) ;;
    *) have_problem=1 ;;
  esac
done
if [ "$have_problem" = 0 ]; then set -- "$root/examples/price-elasticity.xml" "$@"; fi

# The player runs in the caller's folder, so that every relative path (the
# problem, a review-data file still to be written) is the caller's.
cd "$caller"
status=0
"$build/apps/player/player" "$@" || status=$?
exit $status
