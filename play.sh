#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds the game and starts it.
# The game plays in build/partie/, which keeps the saved game (vslecrit.dat) between plays.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquets.sh

installe_paquets "${PAQUETS_CONSTRUCTION[@]}"
prepare_runtime_qt
construit

partie=build/partie
mkdir -p "$partie"
if [ -d pictures/images ]; then
    ln -sfn ../../pictures/images "$partie/images"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start ./play.sh from a desktop session." >&2
    exit 1
fi
cd "$partie"
exec ../vistalou
