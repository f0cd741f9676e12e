#!/bin/sh
# Lists the functions longer than a limit (60 lines by default), longest first,
# from ctags' start and end lines; lambdas are counted inside their function.
# Usage: scripts/longueurs-fonctions.sh [limit] [folder...]
set -eu
limite=${1:-60}
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- app carnet controls dialogs game journal settings voix tests bench tools fuzz
find "$@" -name '*.cpp' -o -name '*.h' | sort |
    ctags -L - --c++-kinds=f --fields=+ne --extras=-{anonymous} -o - 2>/dev/null |
    awk -F '\t' -v limite="$limite" '
        $1 ~ /^__anon/ { next }
        {
            debut = 0; fin = 0
            for (i = 4; i <= NF; i++) {
                if ($i ~ /^line:/) debut = substr($i, 6)
                if ($i ~ /^end:/) fin = substr($i, 5)
            }
            n = fin - debut + 1
            if (fin > 0 && n > limite) printf "%5d %s:%d %s\n", n, $2, debut, $1
        }' | sort -rn
