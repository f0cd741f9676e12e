#!/usr/bin/env bash
# The numbers that decide how one server holds a district's schools (doc/ecole-district.md), on
# a private PostgreSQL 15 cluster made here and removed at the end:
#   - one more school's database: CREATE DATABASE + vistalou --ecole-installe, its time and disk;
#   - memory of an idle connection (each computer's game holds one), against max_connections;
#   - a turn's insert (the word and 8 keys, the game's statements) as a class's games role, with
#     the row-level security policies and without, for a school's 30 classes and for a
#     district's 3000 classes in one database;
#   - a primary and a hot standby: the games' service lists both, target_session_attrs finds the
#     primary, and after the standby's promotion finds it there.
# usage: bench/ecole-district.sh [build] [seconds per pgbench run]
#   (as root, the server programs run as user 65534; needs postgresql-15)
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
secondes=${2:-10}
bin=/usr/lib/postgresql/15/bin
vistalou=$build/vistalou
[ -x "$vistalou" ] || { echo "no $vistalou: build first" >&2; exit 1; }

dossier=$(mktemp -d /tmp/vistalou-district-XXXXXX)
chmod 755 "$dossier"
comme_serveur=()
if [ "$(id -u)" = 0 ]; then
    chown 65534:65534 "$dossier"
    comme_serveur=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
fin() {
    for d in "$dossier"/primaire "$dossier"/standby; do
        [ -f "$d/postmaster.pid" ] && "${comme_serveur[@]}" "$bin/pg_ctl" -D "$d" -m immediate -w stop >/dev/null 2>&1 || true
    done
    rm -rf "$dossier"
}
trap fin EXIT
unset PGHOST PGPORT PGUSER PGDATABASE PGSERVICE PGSERVICEFILE PGPASSFILE
export LC_ALL=C

port=$((20000 + RANDOM % 20000))
port2=$((port + 1))
serveur() {  # data folder, port
    "${comme_serveur[@]}" "$bin/pg_ctl" -D "$1" -l "$1.log" -w \
        -o "-p $2 -k $dossier -c listen_addresses='' -c max_connections=100 -c wal_level=replica -c hot_standby=on" start >/dev/null
}
"${comme_serveur[@]}" "$bin/initdb" -D "$dossier/primaire" -A trust -U vistalou -E UTF8 --locale=C >/dev/null
serveur "$dossier/primaire" "$port"
q() { "$bin/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$dossier" -p "$port" -U vistalou "$@"; }
cat >"$dossier/services" <<EOF
[admin]
host=$dossier
port=$port
dbname=ecole
user=vistalou
EOF
export PGSERVICEFILE=$dossier/services
mediane() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "== one more school's database (CREATE DATABASE + vistalou --ecole-installe), 10 times"
temps=()
for i in $(seq 1 10); do
    sed -i "s/^dbname=.*/dbname=ecole$i/" "$dossier/services"
    debut=$(date +%s%N)
    q -d postgres -c "CREATE DATABASE ecole$i" >/dev/null
    "$vistalou" --ecole-installe --service admin >/dev/null
    temps+=($(( ($(date +%s%N) - debut) / 1000000 )))
done
printf '%s\n' "${temps[@]}" | mediane | sed 's/^/median ms: /'
echo "min..max ms: $(printf '%s\n' "${temps[@]}" | sort -n | head -1)..$(printf '%s\n' "${temps[@]}" | sort -n | tail -1)"
echo "disk of one installed, empty school database: $(q -d postgres -c "SELECT pg_size_pretty(pg_database_size('ecole1'))")"
echo "of which the empty database itself: $(q -d postgres -c "CREATE DATABASE vide" -c "SELECT pg_size_pretty(pg_database_size('vide'))")"

echo "== idle connections: memory (PSS) of 40 more backends"
pss() { local t=0 maitre; maitre=$(head -1 "$dossier/primaire/postmaster.pid")
    for p in "$maitre" $(pgrep -P "$maitre"); do
    v=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0); t=$((t + ${v:-0})); done; echo $t; }
avant=$(pss)
pids=()
for i in $(seq 1 40); do
    (sleep 6 | "$bin/psql" -X -q -h "$dossier" -p "$port" -U vistalou -d ecole1 >/dev/null 2>&1) &
    pids+=($!)
done
sleep 3
apres=$(pss)
echo "backends now: $(q -d postgres -c "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'")"
echo "PSS per idle connection: $(( (apres - avant) / 40 )) kB"
wait "${pids[@]}"
echo "max_connections: $(q -d postgres -c 'SHOW max_connections'), superuser_reserved_connections: $(q -d postgres -c 'SHOW superuser_reserved_connections')"

# N classes of 25 pupils in database $1, each with its games role; class 1's pupil 1 plays.
classes() {
    q -d "$1" <<EOF
SELECT set_config('client_min_messages', 'warning', false);
DO \$\$
BEGIN
    FOR i IN 1..$2 LOOP
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vistalou_jeux_$1_' || i) THEN
            EXECUTE format('CREATE ROLE %I LOGIN IN ROLE vistalou_jeux', 'vistalou_jeux_$1_' || i);
        END IF;
        INSERT INTO vistalou.classes (code, nom, role_jeux) VALUES ('$1_' || i, 'Classe ' || i, 'vistalou_jeux_$1_' || i);
    END LOOP;
END
\$\$;
INSERT INTO vistalou.eleves (classe, prenom, image, ordre)
    SELECT c.id, 'Élève ' || n, n % 600, n FROM vistalou.classes c, generate_series(1, 25) n;
ANALYZE;
EOF
}
cat >"$dossier/tour.sql" <<'EOF'
SELECT gen_random_uuid() AS id \gset
INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier, fin, num_mot, nom, image, exercice, lettrage, taille_mini, taille_maxi, accents, traits, repris, aides, erreurs, fausses, complet, issue, serie) VALUES (:id, :eleve, 'poste-1', 1, 1767500000000, 20270104, 1767500001000, NULL, 12, 'abeille', 'ABEILLE', 3, 1, 3, 8, 0, 1, 0, 0, 0, 0, NULL, NULL, NULL) ON CONFLICT (id) DO UPDATE SET change = excluded.change, dernier = excluded.dernier, fin = excluded.fin, aides = excluded.aides, erreurs = excluded.erreurs, fausses = excluded.fausses, complet = excluded.complet, issue = excluded.issue, serie = excluded.serie WHERE vistalou.mots.change < excluded.change;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 0, 1767500000100, 97, 97, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 1, 1767500000200, 98, 98, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 2, 1767500000300, 101, 101, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 3, 1767500000400, 105, 105, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 4, 1767500000500, 108, 108, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 5, 1767500000600, 108, 108, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 6, 1767500000700, 101, 101, 1) ON CONFLICT DO NOTHING;
INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue, juste) VALUES (:id, 7, 1767500000800, 0, 0, 1) ON CONFLICT DO NOTHING;
EOF
# A turn's median and 95th percentile latency, one client, in database $1, as $2.
tours() {
    local eleve
    eleve=$(q -d "$1" -c "SELECT e.id FROM vistalou.eleves e JOIN vistalou.classes c ON c.id = e.classe WHERE c.role_jeux = '$2' ORDER BY e.id LIMIT 1")
    rm -f "$dossier"/pgbench_log.*
    (cd "$dossier" && "$bin/pgbench" -n -h "$dossier" -p "$port" -U "$2" -d "$1" -f tour.sql -D eleve="$eleve" \
        -M prepared -c 1 -T "$secondes" -l >"$dossier/pgbench.out" 2>&1) || { cat "$dossier/pgbench.out" >&2; exit 1; }
    local n med p95
    n=$(cat "$dossier"/pgbench_log.* | wc -l)
    med=$(awk '{ print $3 }' "$dossier"/pgbench_log.* | mediane)
    p95=$(awk '{ print $3 }' "$dossier"/pgbench_log.* | sort -n | awk -v n="$n" 'NR == int(n * 0.95) { print; exit }')
    echo "$3: $n turns, median $med us, p95 $p95 us"
}
politiques() {  # database, on|off
    local verbe=ENABLE; [ "$2" = off ] && verbe=DISABLE
    q -d "$1" -c "ALTER TABLE vistalou.mots $verbe ROW LEVEL SECURITY; ALTER TABLE vistalou.touches $verbe ROW LEVEL SECURITY; ALTER TABLE vistalou.eleves $verbe ROW LEVEL SECURITY"
}
for synchrone in on off; do
    q -d postgres -c "ALTER SYSTEM SET synchronous_commit = $synchrone" -c "SELECT pg_reload_conf()" >/dev/null
    for n in 30 3000; do
        base=ecole$([ "$n" = 30 ] && echo 2 || echo 3)
        [ "$(q -d "$base" -c 'SELECT count(*) FROM vistalou.classes')" = 0 ] && classes "$base" "$n" >/dev/null
        echo "== turn inserts, synchronous_commit=$synchrone, $n classes of 25 pupils in the database"
        role=vistalou_jeux_${base}_1
        politiques "$base" on
        tours "$base" "$role" "with the row-level security policies"
        politiques "$base" off
        tours "$base" "$role" "without (RLS disabled on mots, touches, eleves)"
        politiques "$base" on
    done
done

echo "== primary and hot standby"
"${comme_serveur[@]}" "$bin/pg_basebackup" -h "$dossier" -p "$port" -U vistalou -D "$dossier/standby" -R -X stream --checkpoint=fast
serveur "$dossier/standby" "$port2"
sleep 1
echo "standby in recovery: $("$bin/psql" -X -A -t -h "$dossier" -p "$port2" -U vistalou -d postgres -c 'SELECT pg_is_in_recovery()')"
q -d ecole2 -c "INSERT INTO vistalou.eleves (classe, prenom, image) SELECT id, 'Bascule', 1 FROM vistalou.classes WHERE code = 'ecole2_1'" >/dev/null
debut=$(date +%s%N)
until [ "$("$bin/psql" -X -A -t -h "$dossier" -p "$port2" -U vistalou -d ecole2 -c "SELECT count(*) FROM vistalou.eleves WHERE prenom = 'Bascule'")" = 1 ]; do
    [ $(( ($(date +%s%N) - debut) / 1000000 )) -gt 10000 ] && break
    sleep 0.01
done
echo "a pupil added on the primary is read on the standby after $(( ($(date +%s%N) - debut) / 1000000 )) ms"
cat >"$dossier/services" <<EOF
[jeux]
host=$dossier,$dossier
port=$port,$port2
dbname=ecole2
user=vistalou_jeux_ecole2_1
target_session_attrs=read-write
EOF
printf 'service = jeux\nclasse = ecole2_1\n' >"$dossier/ecole.conf"
export VISTALOU_ECOLE_CONF=$dossier/ecole.conf
echo "-- both running:"
"$vistalou" --ecole-verifie | grep -E "Serveur|Schéma" || true
"${comme_serveur[@]}" "$bin/pg_ctl" -D "$dossier/primaire" -m immediate -w stop >/dev/null
"${comme_serveur[@]}" "$bin/pg_ctl" -D "$dossier/standby" -w promote >/dev/null
echo "-- primary stopped, standby promoted:"
"$vistalou" --ecole-verifie | grep -E "Serveur|Schéma" || true
echo "pupils added on the primary just before the stop, found on the promoted standby: $("$bin/psql" -X -A -t -h "$dossier" -p "$port2" -U vistalou -d ecole2 -c "SELECT count(*) FROM vistalou.eleves WHERE prenom = 'Bascule'")"
