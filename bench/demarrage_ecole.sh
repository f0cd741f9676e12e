#!/usr/bin/env bash
# Start-up at school against the family's: bench/demarrage.sh twice, first with a journal of
# two children (so that "Qui joue ?" shows after the first paint, as it always does at
# school), then with a school computer's settings: VISTALOU_ECOLE_CONF naming the service of
# a running private PostgreSQL server (bench_ecole --serveur: the school installed, a class
# of 30 pupils), PGSERVICEFILE and PGPASSFILE as libpq reads them, and the cache in a
# temporary XDG_CACHE_HOME, kept from one start to the next as on a school's computer. The
# game reaches the server after its first paint: both ratios should match.
# usage: bench/demarrage_ecole.sh [build] [runs]   (the other variables of demarrage.sh too)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-15}
travail=$(mktemp -d)
serveur=
fin() {
    if [ -n "$serveur" ]; then
        kill "$serveur" 2>/dev/null || true
        wait "$serveur" 2>/dev/null || true
    fi
    rm -rf "$travail"
}
trap fin EXIT

echo "== the family's game, two children"
ENFANTS=2 bench/demarrage.sh "$build" "$runs"

"$build/bench/bench_ecole" --serveur "$travail/ecole" >"$travail/serveur.log" 2>&1 &
serveur=$!
for _ in $(seq 1200); do
    grep -q '^ready' "$travail/serveur.log" && break
    kill -0 "$serveur" 2>/dev/null || { cat "$travail/serveur.log" >&2; exit 1; }
    sleep 0.1
done
grep -q '^ready' "$travail/serveur.log" || { echo "the school's server did not start" >&2; exit 1; }
# shellcheck disable=SC1091
. "$travail/ecole/env"
export VISTALOU_ECOLE_CONF="$travail/ecole/ecole.conf" XDG_CACHE_HOME="$travail/cache"
echo "== a school's computer, a class of 30 on its server"
env -u ENFANTS bench/demarrage.sh "$build" "$runs"
cache=$(find "$XDG_CACHE_HOME" -name vistalou.sqlite | head -n 1)
[ -n "$cache" ] || { echo "no school cache was made: the game did not take the school's settings" >&2; exit 1; }
echo "the school's cache: $(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from enfants").fetchone()[0])' "$cache") pupils"
