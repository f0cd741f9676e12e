# shellcheck shell=bash
# Sourced by the packaging tests: one line per check, and the exit status at the end.
set -euo pipefail

echecs=0
ok() { echo "ok - $*"; }
ko() { echo "not ok - $*"; echecs=$((echecs + 1)); }
check() { # check "what" command...
    local quoi=$1
    shift
    if "$@"; then ok "$quoi"; else ko "$quoi"; fi
}
fin() {
    if [ "$echecs" -ne 0 ]; then
        echo "$echecs check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
skip() {
    echo "skipped: $*"
    exit 77
}
needs() {
    local outil
    for outil in "$@"; do
        command -v "$outil" >/dev/null 2>&1 && continue
        # In CI every tool is installed by test.sh: a missing one is a fault there.
        if [ "${CI:-}" = true ]; then
            echo "not ok - $outil is not installed"
            exit 1
        fi
        skip "$outil is not installed"
    done
}
CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare
