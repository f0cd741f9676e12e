#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks it: its fields, its
# dependencies found from the program's libraries, its files and their owners, a stripped
# program, and no error from lintian. The package stays in WORK_DIR for the chroot test.
# usage: deb.sh BUILD_DIR WORK_DIR
. "$(dirname "$0")/common.sh"
construction=$1 travail=$(realpath -m "$2")
needs cpack dpkg-deb dpkg-shlibdeps lintian readelf

rm -rf -- "$travail"
mkdir -p -- "$travail"
cpack --config "$construction/CPackConfig.cmake" -G DEB -B "$travail" >"$travail/cpack.log" 2>&1 ||
    { cat "$travail/cpack.log"; ko "cpack -G DEB"; fin; }
paquets=("$travail"/vistalou_*.deb)
check "one package: ${paquets[*]##*/}" test ${#paquets[@]} -eq 1 -a -f "${paquets[0]}"
deb=${paquets[0]}

champ() { dpkg-deb --field "$deb" "$1"; }
check "package name" test "$(champ Package)" = vistalou
check "section games" test "$(champ Section)" = games
check "a maintainer with an address" grep -q '^[^<]\+ <[^@ ]\+@[^> ]\+>$' <<<"$(champ Maintainer)"
# The maintainer and the homepage are those the build was given; without them, the
# placeholder that can reach nobody and no homepage.
reglage() { sed -n "s/^$1:STRING=//p" "$construction/CMakeCache.txt"; }
mainteneur=$(reglage VISTALOU_MAINTAINER) site=$(reglage VISTALOU_SITE)
check "maintainer: ${mainteneur:-the local placeholder}" \
    test "$(champ Maintainer)" = "${mainteneur:-Vistalou local build <local-build@vistalou.invalid>}"
check "homepage: ${site:-none}" test "$(champ Homepage)" = "${site%/}"
check "no address at plumerac.fr in the fields" test -z "$(dpkg-deb --info "$deb" | grep 'plumerac\.fr')"
check "a summary and a long description" test "$(champ Description | wc -l)" -gt 2
depends=$(champ Depends)
echo "Depends: $depends"
noms=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libpq5 qt6-qpa-plugins \
         qt6-translations-l10n; do
    check "depends on $d" grep -Fxq "$d" <<<"$noms"
done

contenu=$(dpkg-deb --contents "$deb")
check "every file belongs to root" test -z "$(awk '$2 != "root/root"' <<<"$contenu")"
check "the program is in /usr/games" grep -q ' ./usr/games/vistalou$' <<<"$contenu"
check "the picture set is in the package" \
    test "$(grep -c ' ./usr/share/vistalou/images/.*\.bmp$' <<<"$contenu")" -eq 608
mkdir "$travail/contenu"
dpkg-deb --extract "$deb" "$travail/contenu"
check "the changelog is of this version" test \
    "$(zcat "$travail/contenu/usr/share/doc/vistalou/changelog.Debian.gz" | sed -n '1s/.*(\(.*\)).*/\1/p')" \
    = "$(champ Version)"
check "the program is stripped" \
    test -z "$(readelf -S "$travail/contenu/usr/games/vistalou" | grep -E '\.(symtab|debug_)')"

# Warnings are shown; an error, or lintian failing to run, fails.
if lintian --fail-on error --display-level '>=warning' "$deb" >"$travail/lintian.log" 2>&1; then
    ok "lintian reports no error"
else
    ko "lintian reports no error"
fi
grep -v 'running with root privileges' "$travail/lintian.log" || true

fin
