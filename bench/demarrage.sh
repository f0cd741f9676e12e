#!/usr/bin/env bash
# Start-up of the game against a bare Qt window of the same size, on Xvfb with no window
# manager: the time from the start to the window mapped (its MapNotify) and to its first painted
# pixel, and the resident memory after start. The two programs take turns, RUNS rounds, so that
# a busy machine weighs on all alike; the table gives the median and the spread min..max, and
# the game's medians over the bare window's. The bare window with one child widget shows the
# part of the map time that any window with controls pays (see fenetre_minimale.cpp).
# usage: [ZOOM=N] bench/demarrage.sh [build folder] [runs]   (needs Xvfb, libx11-dev, pkg-config)
# With ZOOM, every program opens its window at that zoom (--zoom N), on a screen it fits.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-15}
zoom=${ZOOM:-1}
case $zoom in
1) ecran=1024x768 ;;
2 | 3) ecran=1920x1080 ;;
4) ecran=2560x1440 ;;
*) echo "ZOOM is 1 to 4" >&2; exit 2 ;;
esac
travail=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$travail"' EXIT

gcc -O2 -o "$travail/sonde" bench/demarrage/sonde.c -lX11
for variante in minimale enfant; do
    g++ -O2 -std=c++17 -fPIC $([ $variante = enfant ] && echo -DAVEC_ENFANT) \
        -o "$travail/$variante" bench/demarrage/fenetre_minimale.cpp \
        $(pkg-config --cflags --libs Qt6Widgets)
done

# The game plays in a folder of its own, with the bundled pictures and no saved game.
mkdir -p "$travail/partie"
ln -s "$PWD/pictures/images" "$travail/partie/images"

# The server picks a free display itself and writes its number once it answers.
Xvfb -displayfd 3 -screen 0 "${ecran}x24" -nolisten tcp 3>"$travail/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$travail/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$travail/display" ] || { echo "Xvfb did not answer" >&2; exit 1; }
export DISPLAY=":$(cat "$travail/display")"
export XDG_RUNTIME_DIR="$travail/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

lance() {  # program -> "ms-to-map ms-to-paint kB"
    rm -f "$travail/partie/vslecrit.dat"
    if [ "$zoom" = 1 ]; then
        "$travail/sonde" "$1" "$travail/partie"
    else
        "$travail/sonde" -t "$((331 * zoom))x$((291 * zoom))" "$1" "$travail/partie" --zoom "$zoom"
    fi
}
# One start of each before counting, so that both find the libraries in the page cache.
programmes=("$travail/minimale" "$travail/enfant" "$build/vistalou")
for p in "${programmes[@]}"; do lance "$p" >/dev/null; done
for _ in $(seq "$runs"); do
    for p in "${programmes[@]}"; do lance "$p" >>"$travail/$(basename "$p").txt"; done
done

median() {  # numbers, one a line -> "median min max"
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}
colonne() {  # file column -> "median min max"
    cut -d' ' -f"$2" "$1" | median
}
ligne() {  # name file -> one table row
    awk -v nom="$1" -v c="$(colonne "$2" 1)" -v p="$(colonne "$2" 2)" -v m="$(colonne "$2" 3)" \
        'BEGIN { split(c, C, " "); split(p, P, " "); split(m, M, " ")
                 printf "%-16s %6.1f (%5.1f..%5.1f)  %6.1f (%5.1f..%5.1f)  %5.1f (%4.1f..%4.1f)\n",
                        nom, C[1], C[2], C[3], P[1], P[2], P[3],
                        M[1] / 1024, M[2] / 1024, M[3] / 1024 }'
}
rapport() {  # reference column -> game median / reference median
    awk -v a="$(colonne "$travail/vistalou.txt" "$2" | cut -d' ' -f1)" \
        -v b="$(colonne "$travail/$1.txt" "$2" | cut -d' ' -f1)" 'BEGIN { printf "%.2f", a / b }'
}
echo "$runs rounds at zoom $zoom, on $DISPLAY; medians (min..max)"
printf '%-16s %-22s  %-22s  %s\n' "" "mapped, ms" "painted, ms" "resident, MB"
ligne "bare Qt window" "$travail/minimale.txt"
ligne "  with a child" "$travail/enfant.txt"
ligne "vistalou" "$travail/vistalou.txt"
printf '%-16s %6s %15s  %6s\n' "ratio to bare" "$(rapport minimale 1)" "" "$(rapport minimale 2)"
printf '%-16s %6s %15s  %6s\n' "  to the child" "$(rapport enfant 1)" "" "$(rapport enfant 2)"
