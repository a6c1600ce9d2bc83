#!/usr/bin/env bash
# Installs what is missing, builds the player in release mode and starts it.
#   ./run.sh [problem-or-page] [player options]
set -euo pipefail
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

# Without a problem the bundled example is played.
if [ $# -eq 0 ] || [[ "$1" == -* ]]; then set -- "$root/examples/price-elasticity.xml" "$@"; fi

# A relative problem path means the caller's folder, not ours.
args=()
for a in "$@"; do
  if [ -e "$OLDPWD/$a" ] && [[ "$a" != /* ]]; then args+=("$OLDPWD/$a"); else args+=("$a"); fi
done
"$build/apps/player/player" "${args[@]}"
