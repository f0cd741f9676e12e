#!/bin/bash
# Rewrites assets/phonemes-fr.tsv: the French phonemes (IPA) the voice gives for every catalogue
# name, and for what it is given instead where assets/prononciation.tsv overrides the name.
# Run from anywhere; needs espeak-ng. Review the table's diff after a voice or catalogue change.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
catalogue=$racine/assets/catalogue.txt
prononciation=$racine/assets/prononciation.tsv
sortie=$racine/assets/phonemes-fr.tsv

ipa() { espeak-ng -v fr -q --ipa "$1" | tr -d '\n' | sed 's/^ *//; s/ *$//'; }

declare -A dire
while IFS=$'\t' read -r nom texte _; do
    [[ -z $nom || $nom == \#* ]] && continue
    dire[$nom]=$texte
done < "$prononciation"

{
    echo "# French phonemes of the catalogue names, written by voix/phonemes.sh (espeak-ng $(espeak-ng --version | awk "{print \$4}"), voice fr)."
    echo "# index<TAB>name<TAB>IPA of the name<TAB>IPA of what is said (after assets/prononciation.tsv)"
    i=0
    while IFS= read -r ligne; do
        ligne=${ligne%$'\r'}
        [[ -z $ligne || $ligne == \#* ]] && continue
        nom=${ligne%%/*}
        brut=$(ipa "$nom")
        if [[ -n ${dire[$nom]+x} ]]; then dit=$(ipa "${dire[$nom]}"); else dit=$brut; fi
        printf '%d\t%s\t%s\t%s\n' "$i" "$nom" "$brut" "$dit"
        i=$((i + 1))
    done < "$catalogue"
} > "$sortie"
echo "$sortie: $i names"
