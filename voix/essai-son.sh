#!/bin/sh
# Plays words through a private PulseAudio server with a null sink, records its monitor and
# measures what was heard: "canard" whole, then "éléphant" cut off 0.2 s in by "fenêtre".
#   voix/essai-son.sh [tst_voix binary] [folder for the recording]
# Exits 0 when whole words are heard and the interrupted word is cut, 1 otherwise, 77 when
# PulseAudio, parec or sox are missing.
set -eu
ici=$(cd "$(dirname "$0")/.." && pwd)
test_voix=${1:-$ici/build/tests/tst_voix}
sortie=${2:-$(mktemp -d)}
for outil in pulseaudio pactl parec sox; do
    command -v $outil >/dev/null || { echo "essai-son: $outil is missing" >&2; exit 77; }
done
[ -x "$test_voix" ] || { echo "essai-son: $test_voix not built" >&2; exit 1; }

XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
parec_pid=
fin() {
    [ -n "$parec_pid" ] && kill "$parec_pid" 2>/dev/null || true
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap fin EXIT

pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target=stderr \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=rec" \
    --load=module-always-sink 2>"$sortie/pulseaudio.log"
i=0
until pactl info >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 50 ] || { echo "essai-son: PulseAudio did not start" >&2; exit 1; }
    sleep 0.1
done
pactl set-default-sink rec

brut=$sortie/son.raw
# A short fragment: parec otherwise hands over ~2 s at a time and loses the last ones when
# stopped.
parec -d rec.monitor --raw --format=s16le --channels=1 --rate=16000 --latency-msec=20 >"$brut" &
parec_pid=$!
sleep 0.5
statut=0
VISTALOU_TEST_SON=1 QT_QPA_PLATFORM=offscreen "$test_voix" leSonSeJoueEtSeCoupe \
    >"$sortie/tst_voix.log" 2>&1 || statut=$?
sleep 0.5
kill "$parec_pid"; wait "$parec_pid" 2>/dev/null || true; parec_pid=

grep -E '^(QINFO|PASS|FAIL|SKIP).*|joue' "$sortie/tst_voix.log" | grep -v '^Totals' || true
[ $statut -eq 0 ] || { echo "essai-son: tst_voix failed ($statut)"; exit 1; }
sox -t raw -r 16000 -e signed -b 16 -c 1 "$brut" -n stat 2>&1 | grep -E 'Length|RMS *amplitude|Maximum amplitude'

# Sound pieces: 10 ms windows above a threshold, gaps under 150 ms (stops inside a word)
# joined.
sox -t raw -r 16000 -e signed -b 16 -c 1 "$brut" -t dat - | awk '
    /^;/ { next }
    { s += ($2 < 0 ? -$2 : $2); n++
      if (n == 160) { actif[w++] = (s / n > 0.003); s = 0; n = 0 } }
    END {
        debut = -1; fin = -100; k = 0
        for (i = 0; i < w; i++) if (actif[i]) {
            if (debut < 0) debut = i
            else if (i - fin > 15) { d[k] = debut; f[k++] = fin + 1; debut = i }
            fin = i
        }
        if (debut >= 0) { d[k] = debut; f[k++] = fin + 1 }
        for (i = 0; i < k; i++) printf "piece\t%.2f\t%.2f\t%.2f\n", d[i] / 100, f[i] / 100, (f[i] - d[i]) / 100
    }' >"$sortie/pieces.txt"
cat "$sortie/pieces.txt"

# Expected: the whole of "canard" (its synthesis includes ~0.05 s of silence), then the cut
# "éléphant" joined to "fenêtre": about 0.2 s, ~0.1 s of buffered sound and the whole of
# "fenêtre", well short of both words whole.
grep '	canard	' "$sortie/tst_voix.log" >/dev/null
awk -F'\t' '
    FILENAME ~ /pieces/ { p[n++] = $4; next }
    $1 ~ /joue$/ { t[$2] = $4 }
    END {
        canard = t["canard"]; elephant = t["éléphant"]; fenetre = t["fenêtre"]
        printf "said in full: canard %.2f s, éléphant %.2f s, fenêtre %.2f s\n", canard, elephant, fenetre
        if (n != 2) { printf "FAIL: %d pieces of sound, 2 expected\n", n; exit 1 }
        printf "heard: %.2f s, then %.2f s\n", p[0], p[1]
        if (p[0] < 0.4 || p[0] < canard - 0.25) { print "FAIL: canard is not heard whole"; exit 1 }
        if (p[1] < fenetre - 0.1) { print "FAIL: fenêtre is not heard whole"; exit 1 }
        printf "éléphant heard for at most %.2f s\n", p[1] - fenetre + 0.1
        if (p[1] > fenetre + 0.35 || p[1] > elephant + fenetre - 0.15) { print "FAIL: éléphant is not cut"; exit 1 }
        print "OK"
    }' "$sortie/pieces.txt" "$sortie/tst_voix.log"
