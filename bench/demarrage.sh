#!/usr/bin/env bash
# Start-up of the game against a bare Qt window of the same size, on Xvfb with no window
# manager: the time from the start to the window mapped (its MapNotify) and to its first painted
# pixel, the processor time all its threads had until then (which a machine busy elsewhere
# hardly changes, unlike the times), and the resident memory after start. The programs take
# turns, RUNS rounds (every other one in the reverse order), so that a busy machine weighs on
# all alike; the table gives the median and the interquartile range q1..q3, then the game's
# ratios to the bare window: the median of the rounds' ratios with its 95 % confidence interval,
# and the ratio of the medians (see stats.awk). The bare window with one child widget shows the
# part of the map time that any window with controls pays (see fenetre_minimale.cpp). 30 rounds
# or more give an interval of about +-0.03.
# usage: [AUTRE=folder] [SON=1] [MEMOIRE_APRES=s] [ZOOM=N] [ENFANTS=N] [MOT_AJOUTE=1] [CPUS=list]
#        bench/demarrage.sh [build] [runs]
#   (needs Xvfb, libx11-dev, pkg-config)
# AUTRE: the game of a second build folder takes its turn in the same rounds (a build of an
#   earlier commit, to see what a change costs).
# SON=1: every program plays to a private PulseAudio server with a null sink, as on a desktop,
#   so that the voice loads and speaks; its monitor is recorded and the words heard counted
#   (needs pulseaudio and pulseaudio-utils).
# MEMOIRE_APRES: the memory is read that many seconds after the first paint (0.5 unless told),
#   e.g. once the first word has been said.
# ZOOM=N: every program opens its window at that zoom (--zoom N), on a screen it fits.
# ENFANTS=1 or 2: the folder has a journal with that many children, "Léa" (then "Tom"), put
#   back as it was before each start; with two, "Qui joue ?" shows after the first paint.
#   Without it the folder has no journal, as a single child's.
# MOT_AJOUTE=1: the game starts on a saved game left on an own word (608, with its picture in
#   the folder's journal), which it reads before its first paint.
# CPUS=0,1: everything, the X server included, runs on those processors only (taskset), as on
#   a small machine.
set -euo pipefail
if [ -n "${CPUS:-}" ]; then
    exec env -u CPUS taskset -c "$CPUS" "$0" "$@"
fi
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-15}
autre=${AUTRE:+$(realpath "$AUTRE")}
zoom=${ZOOM:-1}
case $zoom in
1) ecran=1024x768 ;;
2 | 3) ecran=1920x1080 ;;
4) ecran=2560x1440 ;;
*) echo "ZOOM is 1 to 4" >&2; exit 2 ;;
esac
travail=$(mktemp -d)
fin() {
    local p
    for p in ${parec:-} ${pulse:-} ${xvfb:-}; do
        kill "$p" 2>/dev/null || true
        # Waited for with a deadline: none outlives the benchmark, nor hangs it.
        for _ in $(seq 100); do
            kill -0 "$p" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$travail"
}
trap fin EXIT
if [ -n "${MEMOIRE_APRES:-}" ]; then
    export SONDE_MEMOIRE_MS
    SONDE_MEMOIRE_MS=$(awk -v s="$MEMOIRE_APRES" 'BEGIN { printf "%d", s * 1000 }')
fi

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
# -noreset: by default it resets whenever its last client leaves, here after every program
# measured, and the next one, connecting during the reset, fails or waits for it.
Xvfb -displayfd 3 -noreset -screen 0 "${ecran}x24" -nolisten tcp 3>"$travail/display" \
    >"$travail/xvfb.log" 2>&1 &
xvfb=$!
debut=$SECONDS
while [ $((SECONDS - debut)) -lt 60 ]; do
    [ -s "$travail/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; cat "$travail/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$travail/display" ] || { echo "Xvfb did not answer" >&2; exit 1; }
export DISPLAY=":$(cat "$travail/display")"
export XDG_RUNTIME_DIR="$travail/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

if [ "${SON:-0}" = 1 ]; then
    for outil in pulseaudio pactl parec od; do
        command -v $outil >/dev/null || { echo "SON=1: $outil is missing" >&2; exit 1; }
    done
    # The server's folder is private (0700), so it needs no cookie; no session bus either.
    mkdir -m 700 "$travail/pulse"
    export PULSE_SERVER="unix:$travail/pulse/native"
    env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME="$travail/pulse" \
        XDG_RUNTIME_DIR="$travail/pulse" XDG_CONFIG_HOME="$travail/pulse" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --realtime=no --high-priority=no \
        --log-target=stderr \
        --load="module-native-protocol-unix socket=$travail/pulse/native auth-anonymous=1" \
        --load="module-null-sink sink_name=rec" --load=module-always-sink \
        </dev/null >/dev/null 2>"$travail/pulseaudio.log" &
    pulse=$!
    debut=$SECONDS
    until pactl info >/dev/null 2>&1; do
        [ $((SECONDS - debut)) -lt 60 ] || { echo "PulseAudio did not answer" >&2; exit 1; }
        kill -0 "$pulse" 2>/dev/null || { cat "$travail/pulseaudio.log" >&2; exit 1; }
        sleep 0.1
    done
    pactl set-default-sink rec
    parec -d rec.monitor --raw --format=s16le --channels=1 --rate=16000 --latency-msec=20 \
        >"$travail/son.raw" &
    parec=$!
    # The game's own settings, the voice on as by default.
    export XDG_CONFIG_HOME="$travail/config"
fi

enfants=${ENFANTS:-0}
case $enfants in
0) ;;
1) (cd "$travail/partie" && "$build/vistalou" --enfant-ajoute Léa,12 >/dev/null) ;;
2) (cd "$travail/partie" && "$build/vistalou" --enfant-ajoute Léa,12 --enfant-ajoute Tom,40 \
        >/dev/null) ;;
*) echo "ENFANTS is 0, 1 or 2" >&2; exit 2 ;;
esac

if [ "${MOT_AJOUTE:-0}" = 1 ]; then
    # One own word, given to the folder as a teacher would.
    /usr/bin/convert -size 64x64 xc:'#c81e28' "PNG24:$travail/lea.png"
    python3 - "$travail/lea.png" >"$travail/lea.vistalou-liste" <<'EOF2'
import base64, json, sys
image = base64.b64encode(open(sys.argv[1], "rb").read()).decode()
print(json.dumps({"format": "vistalou-liste", "version": 1, "tous": False, "themes": [],
                  "propres": True, "mots": [],
                  "motsPropres": [{"nom": "léa", "image": image, "prononciation": "",
                                   "coche": False}]}))
EOF2
    (cd "$travail/partie" && QT_QPA_PLATFORM=offscreen "$build/vistalou" \
        --importe-liste "$travail/lea.vistalou-liste" >/dev/null)
fi

# The journal as made above, given back to every start: each game adds its session to it.
if [ -e "$travail/partie/vistalou.sqlite" ]; then
    cp "$travail/partie/vistalou.sqlite" "$travail/journal.sqlite"
fi
lance() {  # program -> "ms-to-map ms-to-paint kB peak-kB"
    rm -f "$travail/partie/vslecrit.dat" "$travail/partie/vistalou.sqlite"*
    if [ -e "$travail/journal.sqlite" ]; then
        cp "$travail/journal.sqlite" "$travail/partie/vistalou.sqlite"
    fi
    if [ "${MOT_AJOUTE:-0}" = 1 ]; then
        printf '13012111608%s' "$(printf '0%.0s' $(seq 29))" >"$travail/partie/vslecrit.dat"
    fi
    if [ "$zoom" = 1 ]; then
        "$travail/sonde" "$1" "$travail/partie"
    else
        "$travail/sonde" -t "$((331 * zoom))x$((291 * zoom))" "$1" "$travail/partie" --zoom "$zoom"
    fi
}
# One start of each before counting, so that both find the libraries in the page cache.
programmes=("$travail/minimale" "$travail/enfant" "$build/vistalou")
noms=(minimale enfant vistalou)
if [ -n "$autre" ]; then
    programmes+=("$autre/vistalou")
    noms+=(autre)
fi
for p in "${programmes[@]}"; do lance "$p" >/dev/null; done
charge_avant=$(cut -d' ' -f1 /proc/loadavg)
# Every other round in the reverse order (ABC CBA ...): none is always the one that starts
# just after another program's end.
for tour in $(seq "$runs"); do
    ordre=("${!programmes[@]}")
    if [ $((tour % 2)) = 0 ]; then
        ordre=()
        for ((i = ${#programmes[@]} - 1; i >= 0; i--)); do ordre+=("$i"); done
    fi
    for i in "${ordre[@]}"; do lance "${programmes[$i]}" >>"$travail/${noms[$i]}.txt"; done
done
charge_apres=$(cut -d' ' -f1 /proc/loadavg)

stats() {  # column file [reference] -> see stats.awk
    awk -v col="$1" -f bench/demarrage/stats.awk "${@:2}"
}
ligne() {  # name file -> one row of times
    local c p t
    read -r -a c <<<"$(stats 1 "$2")"
    read -r -a p <<<"$(stats 2 "$2")"
    read -r -a t <<<"$(stats 5 "$2")"
    printf '%-16s %6.1f (%5.1f..%5.1f)  %6.1f (%5.1f..%5.1f)  %6.1f (%5.1f..%5.1f)\n' "$1" \
        "${c[@]}" "${p[@]}" "${t[@]}"
}
memoire() {  # name file -> one row of memory
    awk -v nom="$1" -v r="$(stats 3 "$2" | cut -d' ' -f1)" -v h="$(stats 4 "$2" | cut -d' ' -f1)" \
        'BEGIN { printf "%-16s %6.1f  %6.1f\n", nom, r / 1024, h / 1024 }'
}
rapport() {  # name game reference -> its ratio rows
    local c p t
    read -r -a c <<<"$(stats 1 "$travail/$2.txt" "$travail/$3.txt")"
    read -r -a p <<<"$(stats 2 "$travail/$2.txt" "$travail/$3.txt")"
    read -r -a t <<<"$(stats 5 "$travail/$2.txt" "$travail/$3.txt")"
    printf '%-16s %6.2f [%5s..%5s]  %6.2f [%5s..%5s]  %6.2f [%5s..%5s]\n' "$1" \
        "${c[0]}" "${c[1]:0:4}" "${c[2]:0:4}" "${p[0]}" "${p[1]:0:4}" "${p[2]:0:4}" \
        "${t[0]}" "${t[1]:0:4}" "${t[2]:0:4}"
    printf '%-16s %6.2f %15s  %6.2f %15s  %6.2f\n' "  medians' ratio" "${c[3]}" "" "${p[3]}" "" \
        "${t[3]}"
}
rapports() {  # name game -> its ratio rows to both bare windows
    rapport "$1 to bare" "$2" minimale
    rapport "  to the child" "$2" enfant
}
echo "$runs rounds at zoom $zoom, $enfants children in the journal, on $DISPLAY," \
    "CPUs $(taskset -pc $$ | sed 's/.*: //'), load $charge_avant then $charge_apres"
[ -n "$autre" ] && echo "vistalou: $build/vistalou; other: $autre/vistalou"
printf '%-16s %-22s  %-22s  %s\n' "median (q1..q3)" "mapped, ms" "painted, ms" \
    "CPU to paint, ms"
ligne "bare Qt window" "$travail/minimale.txt"
ligne "  with a child" "$travail/enfant.txt"
ligne "vistalou" "$travail/vistalou.txt"
[ -n "$autre" ] && ligne "other" "$travail/autre.txt"
printf '%-16s %-22s  %-22s  %s\n' "ratio [95 %]" "mapped" "painted" "CPU"
rapports "vistalou" vistalou
if [ -n "$autre" ]; then
    rapports "other" autre
    # The two builds' own ratio, round by round: what the change costs or saves.
    rapport "vistalou to other" vistalou autre
fi
printf '%-16s %s\n' "memory, MB" \
    "resident $(awk -v ms="${SONDE_MEMOIRE_MS:-500}" 'BEGIN { printf "%.1f", ms / 1000 }') s after the paint, peak"
memoire "bare Qt window" "$travail/minimale.txt"
memoire "  with a child" "$travail/enfant.txt"
memoire "vistalou" "$travail/vistalou.txt"
[ -n "$autre" ] && memoire "other" "$travail/autre.txt"
echo "A ratio is the median of the rounds' own ratios, with its 95 % confidence interval."

if [ -n "${parec:-}" ]; then
    kill "$parec"
    wait "$parec" 2>/dev/null || true
    parec=
    # Words: runs of 10 ms windows with sound, apart by more than 0.3 s of silence.
    mots=$(od -An -v -t d2 -w320 "$travail/son.raw" | awk '
        { s = 0; for (i = 1; i <= NF; i++) s += ($i < 0 ? -$i : $i)
          if (s > 100 * NF) { if (n - fin > 30 || !vu) mots++; fin = n; vu = 1 }
          n++ }
        END { print mots + 0, n / 100 }')
    echo "sound: ${mots% *} words heard in ${mots#* } s recorded," \
         "for $((runs + 1)) starts of each program"
fi
