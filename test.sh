#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds the game and runs every test, headless: the suite,
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
# of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquets.sh

installe_paquets "${PAQUETS_CONSTRUCTION[@]}" "${PAQUETS_TESTS[@]}"
prepare_runtime_qt
construit
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure

echo "== The suite with sanitizers"
configure build-asan -DVISTALOU_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
compile build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure

echo "== Fuzzers, 60 seconds each"
fuzz/run.sh 60
