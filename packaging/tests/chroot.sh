#!/usr/bin/env bash
# Installs the package as a parent would, with apt, in a clean Debian 12 root (debootstrap
# minbase, with nothing of the build machine), then starts the game there from its menu entry
# as an ordinary user, on an X server of this machine, and checks that the game shows: its
# window, the first word's picture, the player's folder, and the saved game after Quit; then
# starts it as from a terminal, in another folder, where it plays and saves as always.
#
# The clean root is made once and kept in the cache folder (about 30 s to make, 210 MB);
# the packages apt fetches for the game are kept there too. VISTALOU_TEST_CHROOT=0 skips
# the test; VISTALOU_TEST_CACHE names another cache folder.
# usage: chroot.sh DEB_DIR SOURCE_DIR WORK_DIR
. "$(dirname "$0")/common.sh"
paquets=$(realpath -m "$1") source=$(realpath "$2") travail=$(realpath -m "$3")

[ "${VISTALOU_TEST_CHROOT:-1}" != 0 ] || skip "VISTALOU_TEST_CHROOT=0"
[ "$(id -u)" -eq 0 ] || skip "needs root, for debootstrap and chroot"
needs debootstrap chroot mount Xvfb xdpyinfo xdotool xwininfo xprop "$CONVERT" "$COMPARE" /usr/bin/import
debs=("$paquets"/vistalou_*.deb)
[ -f "${debs[0]}" ] || { ko "no package in $paquets"; fin; }

cache=${VISTALOU_TEST_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/vistalou-tests}
base=$cache/bookworm-minbase
archives=$cache/apt-archives
mkdir -p -- "$cache" "$archives"

# The Debian mirror this machine's apt uses.
miroir=$(apt-cache policy | awk '$3 ~ /^bookworm\/main$/ && $2 ~ /^https?:/ { print $2; exit }')
[ -n "$miroir" ] || skip "this machine's apt has no Debian 12 mirror"

# One run at a time makes the root; the others wait for it.
exec 9>"$cache/lock"
flock 9
if [ ! -e "$base/.vistalou-complete" ]; then
    echo "Making a clean Debian 12 root in $base (once)"
    rm -rf --one-file-system -- "$base.new"
    if ! debootstrap --variant=minbase bookworm "$base.new" "$miroir" >"$cache/debootstrap.log" 2>&1
    then
        tail -5 "$cache/debootstrap.log"
        rm -rf --one-file-system -- "$base.new"
        skip "debootstrap could not make a Debian 12 root (no mirror reachable?)"
    fi
    touch "$base.new/.vistalou-complete"
    rm -rf --one-file-system -- "$base"
    mv -- "$base.new" "$base"
fi
flock -u 9

racine=$travail/racine
xvfb='' jeu=''
nettoie() {
    if [ -n "$jeu" ]; then
        kill -KILL "$jeu" 2>/dev/null || true
        wait "$jeu" 2>/dev/null || true
    fi
    # The server is waited for, so that none outlives the test.
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    if mountpoint -q "$racine/proc"; then umount -l "$racine/proc" || true; fi
    # Nothing is mounted in the root any more: remove it, never leaving its file system.
    if ! grep -qF " $racine/" /proc/mounts; then
        rm -rf --one-file-system -- "$racine"
    fi
}
trap nettoie EXIT
if [ -d "$racine/proc" ] && mountpoint -q "$racine/proc"; then umount -l "$racine/proc"; fi
rm -rf --one-file-system -- "$travail"
mkdir -p -- "$travail"
cp -a -- "$base" "$racine"
mount -t proc proc "$racine/proc" || echo "(no /proc in the root: mounting is not allowed here)"
cp /etc/resolv.conf "$racine/etc/resolv.conf"
dans() { chroot "$racine" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# apt install ./vistalou_*.deb, as the README says, with only what the package asks for.
cp -- "${debs[0]}" "$racine/tmp/"
find "$archives" -name '*.deb' -exec cp -t "$racine/var/cache/apt/archives/" {} +
debut=$SECONDS
if dans apt-get update -q >"$travail/apt.log" 2>&1 &&
   dans apt-get install -y -q --no-install-recommends "/tmp/${debs[0]##*/}" >>"$travail/apt.log" 2>&1
then
    ok "apt install ./${debs[0]##*/} in a clean Debian 12 root ($((SECONDS - debut)) s)"
else
    tail -20 "$travail/apt.log"
    ko "apt install ./${debs[0]##*/} in a clean Debian 12 root"
    fin
fi
cp -n -t "$archives" "$racine"/var/cache/apt/archives/*.deb 2>/dev/null || true
check "the game is installed" test -x "$racine/usr/games/vistalou"

# The menu entry, as a desktop would start it.
# Its first Exec line is the main entry's; the installed paths need no quoting.
read -r -a exec_menu <<<"$(sed -n '0,/^Exec=/s/^Exec=//p' \
                               "$racine/usr/share/applications/vistalou.desktop")"
if [ ${#exec_menu[@]} -eq 0 ]; then
    ko "the menu entry has an Exec line"
    cat "$racine/usr/share/applications/vistalou.desktop"
    fin
fi
check "the menu entry starts the launcher" test -x "$racine${exec_menu[0]}"
dans useradd --create-home --shell /bin/sh enfant
uid=$(dans id -u enfant) gid=$(dans id -g enfant)
install -d -o "$uid" -g "$gid" -m 700 "$racine/tmp/run-enfant"

# An X server of this machine: the root shares its network, so the game reaches the server
# on its abstract socket. The server takes the first display number free (-displayfd), so
# that runs beside this one never meet on a number, and tells it once it accepts clients.
# -noreset: by default the server resets when its last client leaves (the probe below, the
# game after the first Quit), and a client that comes during the reset cannot connect.
# The file is made first: the shell opens it for the server only once the server's process
# runs, and reading a file not there yet would end this test.
: >"$travail/xvfb.display"
Xvfb -displayfd 8 -noreset -screen 0 800x600x24 -nolisten tcp 8>"$travail/xvfb.display" \
    >"$travail/xvfb.log" 2>&1 &
xvfb=$!
# Every wait below has a generous deadline, for a small or busy machine, and ends as soon as
# its condition holds.
delai=60
n=
debut=$SECONDS
while [ $((SECONDS - debut)) -lt "$delai" ]; do
    n=$(tr -dc 0-9 <"$travail/xvfb.display")
    if [ -n "$n" ] || ! kill -0 "$xvfb" 2>/dev/null; then break; fi
    sleep 0.2
done
if [ -z "$n" ]; then
    cat "$travail/xvfb.log"
    skip "no X server could be started"
fi
export DISPLAY=:$n
# And the game starts only once the server answers a client.
repond() { xdpyinfo -display ":$n" >/dev/null 2>&1; }
debut=$SECONDS
until repond || [ $((SECONDS - debut)) -ge "$delai" ]; do
    sleep 0.1
done
check "the X server :$n answers" repond
if ! repond; then
    cat "$travail/xvfb.log"
    fin
fi

# Runs a command as the player, in a folder of the root, with a desktop's environment.
joue() { # joue FOLDER COMMAND...
    chroot --userspec="$uid:$gid" "$racine" env -i HOME=/home/enfant USER=enfant LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games DISPLAY=":$n" \
        XDG_RUNTIME_DIR=/tmp/run-enfant sh -c 'cd "$1" && shift && exec "$@"' sh "$@" \
        >>"$travail/jeu.log" 2>&1 &
    jeu=$!
}
# Waits for the game's main window; sets fenetre and its top left corner x, y.
attend_fenetre() {
    fenetre=
    local w debut=$SECONDS
    while [ $((SECONDS - debut)) -lt "$delai" ]; do
        for w in $(xdotool search --onlyvisible --name '^Vistalou \?$' 2>/dev/null); do
            if xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 331' &&
               xwininfo -id "$w" 2>/dev/null | grep -q 'Height: 291'; then
                fenetre=$w
            fi
        done
        [ -z "$fenetre" ] || break
        sleep 0.2
    done
    check "$1: the game's window \"Vistalou ?\" is shown" test -n "$fenetre"
    if [ -z "$fenetre" ]; then
        cat "$travail/jeu.log"
        fin
    fi
    place
}
# Where the window is now: x, y of its top left corner.
place() {
    x=$(xwininfo -id "$fenetre" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$fenetre" | awk '/Absolute upper-left Y/ { print $4 }')
}
# The first word is "canard": its picture at (134, 50) of the play area, pixel for pixel.
"$CONVERT" "$source/pictures/images/CANARD.bmp" "$travail/canard.png"
# A window is shown before it is painted: screenshots are taken until the picture is there.
montree() {
    place
    /usr/bin/import -window root "$travail/ecran-$1.png"
    "$CONVERT" "$travail/ecran-$1.png" -crop "64x64+$((x + 134))+$((y + 50))" +repage \
        "$travail/image-$1.png"
    test "$("$COMPARE" -metric AE "$travail/image-$1.png" "$travail/canard.png" null: 2>&1)" = 0
}
image_montree() {
    local debut=$SECONDS
    until montree "$1" || [ $((SECONDS - debut)) -ge "$delai" ]; do
        sleep 0.1
    done
    check "$1: the installed picture of the first word is shown" montree "$1"
}
# Quit (the door) saves the game and ends the program.
quitte() {
    place
    # mousemove --sync waits for a motion, and stalls when the pointer is already there (the
    # first game's Quit is where the second's is).
    xdotool mousemove $((x + 98 + 19)) $((y + 255 + 19))
    xdotool mousemove --sync $((x + 98 + 18)) $((y + 255 + 18)) click 1
    local debut=$SECONDS
    while kill -0 "$jeu" 2>/dev/null && [ $((SECONDS - debut)) -lt "$delai" ]; do
        sleep 0.2
    done
    if kill -0 "$jeu" 2>/dev/null; then ko "$1: Quit ends the game"; else ok "$1: Quit ends the game"; jeu=; fi
}

# From the menu, as a desktop starts it: in the player's folder. A first start there asks the
# child's age first; Escape is "Passer", the usual start.
joue /home/enfant "${exec_menu[@]}"
accueil=
for _ in $(seq 100); do
    accueil=$(xdotool search --onlyvisible --name '^Bienvenue dans Vistalou \?$' 2>/dev/null | head -n 1 || true)
    [ -z "$accueil" ] || break
    sleep 0.2
done
check "menu: a first start shows the welcome" test -n "$accueil"
# No window manager here: the focus is given by hand.
[ -z "$accueil" ] || xdotool windowfocus --sync "$accueil" key Escape || true
attend_fenetre menu
# Desktops match the window to its menu entry, and so to its icon, by the window's class.
classe=$(xprop -id "$fenetre" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
check "menu: the window's class \"$classe\" is the menu entry's" \
    test "$classe" = "$(sed -n 's/^StartupWMClass=//p' \
                        "$racine/usr/share/applications/vistalou.desktop")"
image_montree menu
dossier=$racine/home/enfant/.local/share/vistalou
check "menu: the player's folder links to the installed pictures" \
    test "$(readlink "$dossier/images")" = /usr/share/vistalou/images
quitte menu
check "menu: the saved game is in the player's folder" test -s "$dossier/vslecrit.dat"
check "menu: the player owns the saved game" test "$(stat -c %u "$dossier/vslecrit.dat")" = "$uid"
sauvegarde=$(cat "$dossier/vslecrit.dat")

# From a terminal, in a folder of the player's with the pictures: the game plays there.
install -d -o "$uid" -g "$gid" "$racine/home/enfant/partie"
ln -s /usr/share/vistalou/images "$racine/home/enfant/partie/images"
joue /home/enfant/partie vistalou
attend_fenetre terminal
image_montree terminal
quitte terminal
check "terminal: the saved game is in the current folder" \
    test -s "$racine/home/enfant/partie/vslecrit.dat"
check "terminal: the menu's saved game is left alone" \
    test "$(cat "$dossier/vslecrit.dat")" = "$sauvegarde"
echo "screenshots: $travail/ecran-*.png"

fin
