#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given seconds (default 60).
# usage: fuzz/run.sh [seconds] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/cmake.sh
secondes=${1:-60}
dossier=${2:-build-fuzz}
mkdir -p "$dossier"
# The build is quiet when it works; when it fails, its whole output is shown.
journal=$dossier/build.log
if ! { CC=clang CXX=clang++ configure "$dossier" -DVISTALOU_FUZZ=ON -DBUILD_TESTING=OFF \
           -DCMAKE_BUILD_TYPE=RelWithDebInfo && compile "$dossier" fuzzers; } >"$journal" 2>&1; then
    cat "$journal" >&2
    echo "fuzz/run.sh: the fuzzers did not build (log: $journal)" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
# The fuzzers are independent: they run side by side, each on a core of its own where there
# are enough, and what each found is told once all have ended.
noms=()
pids=()
arrete() {
    kill "${pids[@]}" 2>/dev/null || true
}
trap 'arrete; exit 130' INT TERM
for f in "$dossier"/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    nom=$(basename "$f")
    travail="$dossier/corpus/${nom#fuzz_}"
    mkdir -p "$travail"
    # The committed seeds are read, new finds go to the build folder; a single allocation
    # above 64 MiB or a slow input is a failure.
    "$f" -max_total_time="$secondes" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=1024 \
        -timeout=10 -artifact_prefix="$dossier/" -print_final_stats=1 \
        "$travail" "fuzz/corpus/${nom#fuzz_}" >"$dossier/$nom.log" 2>&1 &
    noms+=("$nom")
    pids+=($!)
done
if [ ${#noms[@]} -eq 0 ]; then
    echo "fuzz/run.sh: no fuzzer in $dossier/fuzz" >&2
    exit 1
fi
echo "== ${noms[*]}: ${secondes}s each, side by side"
statut=0
for i in "${!noms[@]}"; do
    journal=$dossier/${noms[$i]}.log
    if wait "${pids[$i]}"; then
        echo "== ${noms[$i]}: nothing found"
        tail -n 12 "$journal"
    else
        # The whole report: the input that failed and where.
        echo "== ${noms[$i]}: FAILED (log: $journal)"
        cat "$journal"
        statut=1
    fi
done
exit "$statut"
