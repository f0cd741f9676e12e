#!/usr/bin/env bash
# The time of `vistalou --importe-liste` as the children grow: a folder of N children (made with
# the sqlite3 shell), a list of one theme given to each, for each N given. The time should grow
# with N, not with its square.
# usage: bench/import.sh [build] [N...]   (default: build 2500 5000 10000 20000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
tailles=("$@")
[ ${#tailles[@]} -gt 0 ] || tailles=(2500 5000 10000 20000)
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
cd "$dossier"
printf '%s\n' '{"format":"vistalou-liste","version":1,"tous":false,"propres":false,' \
    '"themes":["animaux"],"mots":[],"motsPropres":[]}' >liste.json
export QT_QPA_PLATFORM=offscreen
printf '%8s %10s %10s\n' enfants secondes "pic (kB)"
for n in "${tailles[@]}"; do
    rm -f vistalou.sqlite vistalou.sqlite-*
    # The first run makes the journal and its one child.
    "$build/vistalou" --importe-liste liste.json >/dev/null
    sqlite3 vistalou.sqlite "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n
        WHERE i < $n - 1) INSERT INTO enfants (prenom, image, ordre, fichier, cree)
        SELECT 'Enfant' || i, i % 608, i, 0, 0 FROM n"
    /usr/bin/time -f '%e %M' -o temps "$build/vistalou" --importe-liste liste.json >/dev/null
    read -r secondes pic <temps
    printf '%8d %10s %10s\n' "$n" "$secondes" "$pic"
done
