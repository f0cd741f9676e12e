#!/usr/bin/env bash
# Renders words with the three glyph sets, cell after cell at the game's pitch of 12, to look
# at the lettering as the child sees it: one PNG at 1:1 and one enlarged 4x without smoothing.
#
#   assets/tools/preview.sh [OUTDIR] [WORD...]
#
# Default words: canard, bague, hélicoptère, point d'interrogation. An underscore draws the
# placeholder dash. GLYPHDIR=folder previews strips other than the committed ones (a draft).
# Needs ImageMagick (/usr/bin/convert).
set -euo pipefail
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/vistalou-preview}
shift || true
words=("$@")
[ ${#words[@]} -gt 0 ] || words=("canard" "bague" "hélicoptère" "point d'interrogation")
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "ImageMagick is needed: apt-get install imagemagick" >&2; exit 1; }
mkdir -p "$out"

# Glyph index of one character, as the game maps a name onto a set.
glyph_index() {
    local accents="âàéêèëîïôöûùüç" ch=$1 k
    case "$ch" in
        [a-z]) printf '%d' $(( $(printf '%d' "'$ch") - 97 )) ;;
        _) echo 26 ;;
        " ") echo 27 ;;
        "'") echo 28 ;;
        -) echo 29 ;;
        *)
            for (( k = 0; k < ${#accents}; k++ )); do
                if [ "${accents:k:1}" = "$ch" ]; then echo $(( 30 + k )); return; fi
            done
            echo 27 ;;
    esac
}

for set in Alphabet AlphaMin AlphaMaj; do
    rows=()
    for w in "${words[@]}"; do
        args=()
        for (( i = 0; i < ${#w}; i++ )); do
            g=$(glyph_index "${w:i:1}")
            args+=( \( "${GLYPHDIR:-$here/glyphs}/$set.xpm" -crop "12x29+0+$(( 29 * g ))" +repage \) )
        done
        row="$out/$set-row${#rows[@]}.png"
        "$convert" "${args[@]}" +append -bordercolor '#00FFFF' -border 4 "$row"
        rows+=("$row")
    done
    "$convert" "${rows[@]}" -background '#00FFFF' -gravity west -append "$out/$set.png"
    "$convert" "$out/$set.png" -filter point -scale 400% "$out/$set-4x.png"
    rm -f "${rows[@]}"
    echo "$out/$set.png $out/$set-4x.png"
done
