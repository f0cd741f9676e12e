#!/usr/bin/env bash
# Start-up of the game against a bare Qt window of the same size, on Xvfb with no window
# manager: the time from the start to the window mapped and painted, and the resident memory
# after start, over RUNS runs each (median, then the spread min..max).
# usage: bench/demarrage.sh [build folder] [runs]   (needs Xvfb, libx11-dev, pkg-config)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-10}
travail=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$travail"' EXIT

gcc -O2 -o "$travail/sonde" bench/demarrage/sonde.c -lX11
g++ -O2 -std=c++17 -fPIC -o "$travail/minimale" bench/demarrage/fenetre_minimale.cpp \
    $(pkg-config --cflags --libs Qt6Widgets)

# The game plays in a folder of its own, with the bundled pictures and no saved game.
mkdir -p "$travail/partie"
ln -s "$PWD/pictures/images" "$travail/partie/images"

for n in $(seq 90 120); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    if kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
done
export XDG_RUNTIME_DIR="$travail/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

mesure() {  # program folder -> one line per run
    for _ in $(seq "$runs"); do
        rm -f "$2/vslecrit.dat"
        "$travail/sonde" "$1" "$2"
    done
}
median() {  # numbers, one a line -> "median min max"
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}
resume() {  # name < lines "ms kB"
    local lignes t m
    lignes=$(cat)
    read -r t1 t2 t3 <<<"$(cut -d' ' -f1 <<<"$lignes" | median)"
    read -r m1 m2 m3 <<<"$(cut -d' ' -f2 <<<"$lignes" | median)"
    awk -v nom="$1" -v t1="$t1" -v t2="$t2" -v t3="$t3" -v m1="$m1" -v m2="$m2" -v m3="$m3" \
        'BEGIN { printf "%-16s start %7.1f ms (%.1f..%.1f)   resident %6.1f MB (%.1f..%.1f)\n",
                 nom, t1, t2, t3, m1 / 1024, m2 / 1024, m3 / 1024 }'
}
echo "$runs runs each, on $DISPLAY"
mesure "$travail/minimale" "$travail/partie" | resume "bare Qt window"
mesure "$build/vistalou" "$travail/partie" | resume "vistalou"
