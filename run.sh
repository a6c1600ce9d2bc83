#!/usr/bin/env bash
# Installs what is missing, builds the player in release mode and starts it.
#   ./run.sh [player options] [problem-or-page] [player options]
# A page is an HTML file whose object element holds the player's params.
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

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnwell-xdg.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

# Without a problem or page the bundled example page is played, unless only
# the help is asked for. A path
# ending in .html or .htm is a page (--page); a problem or page may be a file
# or an http address, and so may --param Source=. Options and the problem
# come in any order; options that take a value are followed by it (or by
# "=" and it).
have_problem=0
help=0
expect_value=
args=()
for a in "$@"; do
  if [ -n "$expect_value" ]; then
    case "$expect_value=$a" in
      --page=*) have_problem=1 ;;
      --param=[Ss][Oo][Uu][Rr][Cc][Ee]=*) have_problem=1 ;;
    esac
    expect_value=; args+=("$a"); continue
  fi
  case "$a" in
    -h|--help|--help-all) help=1; args+=("$a") ;;
    --quit-after|--review-data|--page|--param) expect_value=$a; args+=("$a") ;;
    --page=*|--param=[Ss][Oo][Uu][Rr][Cc][Ee]=*) have_problem=1; args+=("$a") ;;
    --*=*|-*) args+=("$a") ;;
    *.html|*.htm) have_problem=1; args+=(--page "$a") ;;
    *) have_problem=1; args+=("$a") ;;
  esac
done
set -- ${args[@]+"${args[@]}"}
if [ "$have_problem" = 0 ] && [ "$help" = 0 ]; then set -- --page "$root/examples/price-elasticity.html" "$@"; fi

# The help needs no display and comes alone.
if [ "$help" = 0 ] && [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; the player runs offscreen (set DISPLAY to see it)" >&2
  export QT_QPA_PLATFORM=offscreen
fi

# The player runs in the caller's folder, so that every relative path (the
# problem, a review-data file still to be written) is the caller's.
cd "$caller"
status=0
"$build/apps/player/player" "$@" || status=$?
exit $status
