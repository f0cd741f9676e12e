#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds the game and runs every test, headless: the suite,
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
# of each fuzzer. Each of the three runs even when one before it failed; the last line tells
# how many passed and how many failed, "N passed, N failed", and the status is 1 when one did.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquets.sh

SUITES=("the suite (CTest, build/)" "the suite with sanitizers (CTest, build-asan/)"
        "the fuzzers, 60 seconds each")
reussies=()
ratees=()
# Said last, whatever ends the script: a set-up that fails fails every suite not yet run.
bilan() {
    local statut=$? suite fait
    set +e
    for suite in "${SUITES[@]}"; do
        fait=
        for s in "${reussies[@]}" "${ratees[@]}"; do [ "$s" = "$suite" ] && fait=1; done
        [ -n "$fait" ] || ratees+=("$suite")
    done
    echo
    for suite in "${reussies[@]}"; do echo "passed: $suite"; done
    for suite in "${ratees[@]}"; do echo "FAILED: $suite"; done
    echo "${#reussies[@]} passed, ${#ratees[@]} failed"
    [ "${#ratees[@]}" -eq 0 ] || statut=1
    exit "$statut"
}
trap bilan EXIT

# suite NAME COMMAND...: runs one of the three and notes how it went.
suite() {
    local nom=$1
    shift
    echo "== ${nom^}"
    if "$@"; then reussies+=("$nom"); else ratees+=("$nom"); fi
}

installe_paquets "${PAQUETS_CONSTRUCTION[@]}" "${PAQUETS_TESTS[@]}"
prepare_runtime_qt
export QT_QPA_PLATFORM=offscreen

# Tests run side by side, one a core; those that may not (a sound measured in time) CTest
# runs alone.
essais() {
    ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)"
}

# Each step stops its suite at the first failure: the functions run as conditions, where
# set -e does not hold.
suite_normale() {
    construit && essais build
}
suite_sanitizers() {
    configure build-asan -DVISTALOU_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug &&
        compile build-asan &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
            essais build-asan
}
suite "${SUITES[0]}" suite_normale
suite "${SUITES[1]}" suite_sanitizers
suite "${SUITES[2]}" fuzz/run.sh 60
