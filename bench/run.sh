#!/usr/bin/env bash
# Runs every benchmark of a build (default: build/) and prints its figures.
set -euo pipefail
dossier=${1:-build}
export QT_QPA_PLATFORM=offscreen
for b in "$dossier"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    # Ten minutes of a class on its server: bench/ecole.sh runs it.
    [ "$(basename "$b")" = bench_ecole ] && continue
    echo "== $(basename "$b")"
    "$b" -minimumvalue 50
done
