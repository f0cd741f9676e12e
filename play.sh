#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds the game and starts it.
# The game plays in build/partie/, which keeps the saved game (vslecrit.dat) between plays.
set -euo pipefail
cd "$(dirname "$0")"

# Told before minutes of installing and building, not after.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "The game needs a desktop session: start ./play.sh from a terminal of the desktop" \
         "(neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    exit 1
fi
. scripts/paquets.sh

installe_paquets "${PAQUETS_CONSTRUCTION[@]}"
prepare_runtime_qt
# The game alone: the tests and benchmarks are test.sh's.
construit vistalou

partie=build/partie
mkdir -p "$partie"
if [ -d pictures/images ]; then
    ln -sfn ../../pictures/images "$partie/images"
fi
cd "$partie"
# As large as the screen allows, as the desktop menu starts it.
exec ../vistalou --zoom auto
