#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given seconds (default 60).
# usage: fuzz/run.sh [seconds] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
secondes=${1:-60}
dossier=${2:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dossier" -G Ninja -DVISTALOU_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dossier" >/dev/null
export QT_QPA_PLATFORM=offscreen
for f in "$dossier"/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    nom=$(basename "$f")
    travail="$dossier/corpus/${nom#fuzz_}"
    mkdir -p "$travail"
    echo "== $nom, ${secondes}s"
    # The committed seeds are read, new finds go to the build folder; a single allocation
    # above 64 MiB or a slow input is a failure.
    "$f" -max_total_time="$secondes" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=1024 \
        -timeout=10 -artifact_prefix="$dossier/" -print_final_stats=1 \
        "$travail" "fuzz/corpus/${nom#fuzz_}" 2>&1 | tail -n 12
done
