#!/usr/bin/env bash
# Installs the build into a staging folder as a package would (DESTDIR, prefix /usr) and checks
# the tree: the program, the picture set, the menu entry, the icon, the metainfo, the manual
# and the documents, with Debian's and freedesktop's validators. Then installs into a prefix
# with spaces, quotes and "$(...)" in its name and runs the menu launcher there, with a stand-in
# for the program, to check where the menu starts the game.
# usage: install-tree.sh BUILD_DIR SOURCE_DIR WORK_DIR
. "$(dirname "$0")/common.sh"
construction=$1 source=$(realpath "$2") travail=$(realpath -m "$3")
needs desktop-file-validate appstreamcli python3 gzip man "$CONVERT" "$COMPARE"

# As root, the read-only homes below run as the unprivileged user 65534, who must reach the
# work folder; a build inside root's own home (0700) is out of their reach, so the work is
# done in a temporary folder instead, kept only when a check fails.
sans_droits=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" -eq 0 ] && getent passwd 65534 >/dev/null && command -v setpriv >/dev/null &&
   ! "${sans_droits[@]}" test -x "$(dirname -- "$travail")"; then
    echo "user 65534 cannot reach $travail: working in a temporary folder"
    travail=$(mktemp -d "${TMPDIR:-/tmp}/vistalou-install-tree.XXXXXX")
    chmod 755 "$travail"
    trap '[ "$echecs" -ne 0 ] && echo "work folder kept: $travail" || rm -rf -- "$travail"' EXIT
    "${sans_droits[@]}" test -x "$travail" ||
        { ko "user 65534 can reach $travail (set TMPDIR to a folder every user can reach)"; fin; }
else
    rm -rf -- "$travail"
    mkdir -p -- "$travail"
fi
dest=$travail/dest
DESTDIR=$dest cmake --install "$construction" --prefix /usr >"$travail/install.log"
u=$dest/usr
id=fr.plumerac.vistalou
bureau=$u/share/applications/vistalou.desktop
meta=$u/share/metainfo/$id.metainfo.xml

# The tree.
for f in games/vistalou libexec/vistalou/vistalou-menu "share/applications/vistalou.desktop" \
         "share/metainfo/$id.metainfo.xml" share/man/man6/vistalou.6.gz share/man/fr/man6/vistalou.6.gz \
         share/doc/vistalou/copyright share/doc/vistalou/changelog.Debian.gz \
         share/doc/vistalou/CREDITS.md share/doc/vistalou/CREDITS-glyphs.md \
         share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/vistalou.png; do
    check "installed: $f" test -f "$u/$f"
done
for l in "$source"/pictures/LICENSES/*; do
    check "licence installed: ${l##*/}" cmp -s "$l" "$u/share/doc/vistalou/LICENSES/${l##*/}"
done
# The notebook's printing module, in the game's own folder of the libraries' (multiarch or not).
check "installed: the printing module" \
    test -n "$(find "$u/lib" -path '*/games/vistalou/libvistalou_impression.so' -type f)"
check "the picture set is installed whole and unchanged" \
    diff -r "$source/pictures/images" "$u/share/vistalou/images"
check "608 pictures" test "$(find "$u/share/vistalou/images" -name '*.bmp' | wc -l)" -eq 608
check "the program and the launcher are executable by all" \
    test -x "$u/games/vistalou" -a -x "$u/libexec/vistalou/vistalou-menu"
check "nothing is writable by group or others" \
    test -z "$(find "$dest" -perm /022 ! -type l -print)"
check "only the program and the launcher are executable files" \
    test "$(cd "$dest" && find . -type f -perm /111 | sort | tr '\n' ' ')" \
         = "./usr/games/vistalou ./usr/libexec/vistalou/vistalou-menu "

# The menu entry and the metainfo.
check "desktop-file-validate" desktop-file-validate "$bureau"
check "appstreamcli validate" appstreamcli validate --no-net "$meta"
# A key of the entry's main group, or of the group given second.
entree() { sed -n "/^\[${2:-Desktop Entry}\]/,/^\[/ s/^$1=//p" "$bureau"; }
# One main category (Game), so that no menu shows the game twice.
check "categories" test "$(entree Categories)" = "Game;KidsGame;"
for cle in Name 'Name\[fr\]' Comment 'Comment\[fr\]'; do
    check "desktop entry has ${cle//\\/}" test -n "$(entree "$cle")"
done
check "Exec starts the installed launcher at the zoom that fits" \
    test "$(entree Exec)" = "/usr/libexec/vistalou/vistalou-menu --zoom auto"
check "the entry offers full screen and the notebook" \
    test "$(entree Actions)" = "PleinEcran;Carnet;"
check "full screen is \"Plein écran\"" \
    test "$(entree 'Name\[fr\]' 'Desktop Action PleinEcran')" = "Plein écran"
check "full screen starts the launcher with --plein-ecran" \
    test "$(entree Exec 'Desktop Action PleinEcran')" \
         = "/usr/libexec/vistalou/vistalou-menu --plein-ecran"
check "the notebook is \"Carnet des parents\"" \
    test "$(entree 'Name\[fr\]' 'Desktop Action Carnet')" = "Carnet des parents"
check "the notebook starts the launcher with --carnet" \
    test "$(entree Exec 'Desktop Action Carnet')" = "/usr/libexec/vistalou/vistalou-menu --carnet"
check "TryExec is the installed program" test "$(entree TryExec)" = /usr/games/vistalou
check "the icon is in the hicolor theme" \
    test -f "$u/share/icons/hicolor/32x32/apps/$(entree Icon).png"
check "the metainfo launches this desktop entry" \
    grep -q "<launchable type=\"desktop-id\">vistalou.desktop</launchable>" "$meta"
# Addresses only where the build was given them: a site gives the web page and the
# screenshot under it; without one the metainfo has neither, and no address at all.
site=$(sed -n 's/^VISTALOU_SITE:STRING=//p' "$construction/CMakeCache.txt")
if [ -n "$site" ]; then
    check "the metainfo's web page is the site" \
        grep -qF "<url type=\"homepage\">${site%/}</url>" "$meta"
    check "the metainfo's screenshot is under the site" \
        grep -qF "<image type=\"source\">${site%/}/screenshot.png</image>" "$meta"
else
    check "no site: the metainfo names no address" test -z "$(grep -E '<url|<image|https?:' "$meta")"
fi
check "the screenshot is in the documents" \
    cmp -s "$source/packaging/screenshot.png" "$u/share/doc/vistalou/screenshot.png"
check "no address at plumerac.fr is installed" test -z "$(grep -rl 'plumerac\.fr' "$dest")"

# A publisher's build: the site and the maintainer given on the command line reach the
# metainfo, the changelog and the package's fields (configuring makes all three).
publie=$travail/publie
site_essai=https://vistalou.example.org/jeu/
mainteneur_essai="Éditeur d'essai <jeu@vistalou.example.org>"
if cmake -S "$source" -B "$publie" -DBUILD_TESTING=OFF -DVISTALOU_SITE="$site_essai" \
        -DVISTALOU_MAINTAINER="$mainteneur_essai" >"$travail/publie.log" 2>&1; then
    meta_publie=$publie/packaging/installe/$id.metainfo.xml
    check "publishing: appstreamcli validate" appstreamcli validate --no-net "$meta_publie"
    check "publishing: the metainfo's web page" \
        grep -qF '<url type="homepage">https://vistalou.example.org/jeu</url>' "$meta_publie"
    check "publishing: the metainfo's screenshot" grep -qF \
        '<image type="source">https://vistalou.example.org/jeu/screenshot.png</image>' "$meta_publie"
    check "publishing: the changelog's maintainer" \
        grep -qF -- "-- $mainteneur_essai  " "$publie/packaging/installe/changelog.Debian"
    check "publishing: the package's maintainer" grep -qF \
        "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$mainteneur_essai\")" "$publie/CPackConfig.cmake"
    check "publishing: the package's homepage" grep -qF \
        'set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vistalou.example.org/jeu")' "$publie/CPackConfig.cmake"
else
    cat "$travail/publie.log"
    ko "publishing: configure with VISTALOU_SITE and VISTALOU_MAINTAINER"
fi
refuse() { ! cmake -S "$source" -B "$publie" -DVISTALOU_SITE="$1" >/dev/null 2>&1; }
check "publishing: a site that is no web address is refused" refuse vistalou.example.org
rm -rf -- "$publie"

# The icon: the pixel art, and its enlargements with every pixel a square block.
icones=$u/share/icons/hicolor
"$CONVERT" "$source/assets/icon/vistalou.xpm" "$travail/icone.png"
meme_image() { # same size and no pixel different, transparency included
    [ "$("$CONVERT" "$1" -format %wx%h info:)" = "$("$CONVERT" "$2" -format %wx%h info:)" ] &&
        [ "$("$COMPARE" -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
check "32x32 icon is the pixel art" meme_image "$icones/32x32/apps/vistalou.png" "$travail/icone.png"
for n in 64 128 256; do
    "$CONVERT" "$travail/icone.png" -filter point -resize "${n}x${n}" "$travail/icone-$n.png"
    check "${n}x${n} icon is the pixel art without blur" \
        meme_image "$icones/${n}x${n}/apps/vistalou.png" "$travail/icone-$n.png"
done

# The manual and the Debian documents, compressed without timestamps.
for gz in share/man/man6/vistalou.6.gz share/man/fr/man6/vistalou.6.gz \
          share/doc/vistalou/changelog.Debian.gz; do
    check "$gz is gzip without a name or time" \
        test "$(od -An -tx1 -j4 -N4 "$u/$gz" | tr -d ' ')" = 00000000
done
for page in man6 fr/man6; do
    avertissements=$(MANWIDTH=80 man --warnings -l "$u/share/man/$page/vistalou.6.gz" 2>&1 >/dev/null)
    check "the manual page $page formats without warnings" test -z "$avertissements"
    [ -z "$avertissements" ] || echo "$avertissements"
done
# Found as man finds it for each language: the French page with -L fr, in French; the English
# one otherwise. Each lists every option of --help.
manuel() { MANPATH=$u/share/man MANWIDTH=80 man -L "$1" 6 vistalou 2>/dev/null; }
check "man -L fr 6 vistalou renders the French page" \
    grep -q '^NOM$' <<<"$(manuel fr)"
check "the French page is in French" grep -q 'jeu de mots pour les jeunes enfants francophones' \
    <<<"$(manuel fr)"
check "man -L C 6 vistalou renders the English page" grep -q '^NAME$' <<<"$(manuel C)"
for option in --zoom --plein-ecran --verifie-sauvegarde --help; do
    check "both pages describe $option" \
        test "$(manuel fr | grep -c -- "^       $option")" -ge 1 -a "$(manuel C | grep -c -- "^       $option")" -ge 1
done

# The launcher, installed in a prefix whose name a shell or a desktop entry could misread.
prefixe="$travail/pré fixe 'a' \"b\" \$(touch PIEGE) %f"
cmake --install "$construction" --prefix "$prefixe" >"$travail/install-prefixe.log"
check "odd prefix: desktop-file-validate" \
    desktop-file-validate "$prefixe/share/applications/vistalou.desktop"
# A stand-in for the program: tells where it was started and what it sees there.
cat >"$prefixe/games/vistalou" <<'STANDIN'
#!/bin/sh
{
    pwd
    readlink images || echo "(no link)"
    [ -r images/CANARD.bmp ] && echo "pictures readable" || echo "no pictures"
    cat vslecrit.dat 2>/dev/null || echo "(no saved game)"
    echo "arguments: $#: $*"
} >"$VISTALOU_TEST_LOG"
{ echo saved >vslecrit.dat; } 2>/dev/null || true
STANDIN
chmod 755 "$prefixe/games/vistalou"

# Runs the menu entry's Exec line as a desktop would: string escapes, then quoting. The entry's
# group is "Desktop Entry", or the one named in GROUPE.
# The user it runs as: COMME, a command put in front (empty: this user).
comme=()
menu() { # menu ENV=VALUE...: runs the entry in the given environment, from an unrelated folder
    (cd "$travail/ailleurs" && "${comme[@]}" env -i PATH=/usr/bin:/bin VISTALOU_TEST_LOG="$travail/journal" "$@" \
        python3 -c '
import os, subprocess, sys
def arguments(value):
    # String escapes first, then the quoting of the command line.
    value = value.replace("\\\\", "\0").replace("\\s", " ").replace("\0", "\\")
    args, word, quoted, i = [], None, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in "\"`$\\":
            word, i = (word or "") + value[i + 1], i + 2
            continue
        if c == "\"":
            quoted, word = not quoted, word or ""
        elif c == " " and not quoted:
            if word is not None:
                args.append(word)
            word = None
        else:
            word = (word or "") + c
        i += 1
    if word is not None:
        args.append(word)
    return [a.replace("%%", "%") for a in args]
group, wanted = None, "[" + (os.environ.get("GROUPE") or "Desktop Entry") + "]"
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("["):
        group = line.strip()
    elif group == wanted and line.startswith("Exec="):
        sys.exit(subprocess.call(arguments(line[5:].rstrip("\n"))))
sys.exit(2)' "$prefixe/share/applications/vistalou.desktop")
}
journal() { sed -n "${1}p" "$travail/journal"; }
images_installees="$prefixe/share/vistalou/images"
mkdir -p "$travail/ailleurs" "$travail/maison"
donnees="$travail/données à moi"

menu HOME="$travail/maison" XDG_DATA_HOME="$donnees"
check "menu: starts the game in XDG_DATA_HOME/vistalou" test "$(journal 1)" = "$donnees/vistalou"
check "menu: images links to the installed pictures" test "$(journal 2)" = "$images_installees"
check "menu: the pictures are readable there" test "$(journal 3)" = "pictures readable"
check "menu: the game at the zoom that fits, with its welcome, asked to check its folder" \
    test "$(journal 5)" = "arguments: 4: --accueil --verifie-sauvegarde --zoom auto"
check "menu: the prefix's \$(...) ran nothing" test ! -e "$travail/ailleurs/PIEGE" -a ! -e PIEGE

menu HOME="$travail/maison" XDG_DATA_HOME="$donnees"
check "menu: the saved game is there at the next start" test "$(journal 4)" = saved

menu HOME="$travail/maison" XDG_DATA_HOME="$donnees" GROUPE="Desktop Action PleinEcran"
check "menu, full screen: in the same folder" test "$(journal 1)" = "$donnees/vistalou"
check "menu, full screen: the game fills the screen" \
    test "$(journal 5)" = "arguments: 3: --accueil --verifie-sauvegarde --plein-ecran"

menu HOME="$travail/maison"
check "menu: without XDG_DATA_HOME, ~/.local/share/vistalou" \
    test "$(journal 1)" = "$travail/maison/.local/share/vistalou"
rm -rf "$travail/maison/.local"
menu HOME="$travail/maison" XDG_DATA_HOME=relatif
check "menu: a relative XDG_DATA_HOME is ignored" \
    test "$(journal 1)" = "$travail/maison/.local/share/vistalou" -a ! -e "$travail/ailleurs/relatif"

ln -sfn /nonexistent "$donnees/vistalou/images"
menu HOME="$travail/maison" XDG_DATA_HOME="$donnees"
check "menu: a stale link is laid anew" test "$(journal 2)" = "$images_installees"
rm "$donnees/vistalou/images"
mkdir "$donnees/vistalou/images"
cp "$source/pictures/images/CANARD.bmp" "$donnees/vistalou/images/"
menu HOME="$travail/maison" XDG_DATA_HOME="$donnees"
check "menu: the player's own images folder is kept" \
    test "$(journal 2)" = "(no link)" -a "$(journal 3)" = "pictures readable"

# Where the account may not write: the game starts in every case, and what the launcher says
# is French, with nothing of mkdir or ln. File modes bind root nowhere: as root, the launcher
# runs as the unprivileged user 65534.
if [ "$(id -u)" -eq 0 ]; then
    if getent passwd 65534 >/dev/null && command -v setpriv >/dev/null; then
        comme=("${sans_droits[@]}")
    else
        comme=(skip)
    fi
fi
if [ "${comme[0]:-}" = skip ]; then
    echo "skipped: the read-only homes (no user 65534 or no setpriv to run them as)"
else
    ferme=$travail/fermes
    mkdir -p "$ferme"
    chmod 755 "$ferme"
    : >"$travail/journal"
    chmod 666 "$travail/journal"
    erreurs=$travail/menu-erreurs
    installe=${images_installees%/*}
    # menu_ferme HOME: the main entry with that home; its stderr in $erreurs.
    menu_ferme() { menu HOME="$1" 2>"$erreurs" || true; }
    francais() { # the launcher's lines, and no line of another program
        test -s "$erreurs" && ! grep -qv '^vistalou-menu : ' "$erreurs" &&
            ! grep -qiE 'cannot|denied|failed|mkdir|ln:' "$erreurs"
    }

    mkdir -p "$ferme/maison"
    chmod 555 "$ferme/maison"
    menu_ferme "$ferme/maison"
    check "read-only home: the game starts in the installed folder" test "$(journal 1)" = "$installe"
    check "read-only home: it has the pictures there" test "$(journal 3)" = "pictures readable"
    check "read-only home: the game is asked to check its folder" \
        test "$(journal 5)" = "arguments: 4: --accueil --verifie-sauvegarde --zoom auto"
    check "read-only home: the launcher says so in French" francais
    check "read-only home: nothing is made in it" test -z "$(ls -A "$ferme/maison")"
    cat "$erreurs"

    # The player's folder made earlier, with its link, then made read-only.
    mkdir -p "$ferme/lien/.local/share/vistalou"
    ln -s "$images_installees" "$ferme/lien/.local/share/vistalou/images"
    chmod 555 "$ferme/lien/.local/share/vistalou" "$ferme/lien"
    menu_ferme "$ferme/lien"
    check "read-only folder with its link: the game starts there" \
        test "$(journal 1)" = "$ferme/lien/.local/share/vistalou" -a "$(journal 3)" = "pictures readable"
    check "read-only folder with its link: the launcher says nothing" test ! -s "$erreurs"
    cat "$erreurs"

    # Read-only, and its link leads nowhere: it cannot be laid again.
    mkdir -p "$ferme/perime/.local/share/vistalou"
    ln -s /nonexistent "$ferme/perime/.local/share/vistalou/images"
    chmod 555 "$ferme/perime/.local/share/vistalou"
    menu_ferme "$ferme/perime"
    check "read-only folder with a stale link: the game starts in the installed folder" \
        test "$(journal 1)" = "$installe" -a "$(journal 3)" = "pictures readable"
    check "read-only folder with a stale link: the launcher says so in French" francais
    cat "$erreurs"

    (cd "$travail/ailleurs" && "${comme[@]}" env -i PATH=/usr/bin:/bin \
        VISTALOU_TEST_LOG="$travail/journal" "$prefixe/libexec/vistalou/vistalou-menu") \
        2>"$erreurs" || true
    check "no HOME: the game starts in the installed folder" test "$(journal 1)" = "$installe"
    check "no HOME: the launcher says so in French" francais
    cat "$erreurs"
    chmod -R u+w "$ferme"
fi

fin
