#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds the game and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquets.sh

installe_paquets "${PAQUETS_CONSTRUCTION[@]}"
prepare_runtime_qt
construit
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure
