#!/usr/bin/env bash
# The class's load benchmark (bench_ecole): 30 school computers on a private PostgreSQL
# server stopped for 30 s in the middle; the machine's load before and after, the game's own
# log lines (one for each computer losing and finding its server) kept apart.
# usage: [CPUS=0,1] [ARRET=s] [ELEVES=n] bench/ecole.sh [build] [seconds, 600 unless told]
# CPUS: the benchmark and the server it starts, pinned to those processors (taskset -c).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
secondes=${2:-600}
journal=$(mktemp)
trap 'rm -f "$journal"' EXIT
lanceur=()
[ -n "${CPUS:-}" ] && lanceur=(taskset -c "$CPUS")
echo "uptime before: $(uptime)"
code=0
"${lanceur[@]}" "$build/bench/bench_ecole" "$secondes" 2>"$journal" || code=$?
echo "uptime after: $(uptime)"
echo "the game's log: $(grep -c '^vistalou : École' "$journal" || true) lines of the school's" \
     "server, $(grep -c 'répond de nouveau' "$journal" || true) of them its return"
[ "$code" = 0 ] || { echo "FAILED: a turn lost or doubled, or an outbox not drained" >&2; grep -v '^vistalou : \|^	' "$journal" | head -20 >&2; }
exit "$code"
