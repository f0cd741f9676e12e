# shellcheck shell=bash
# Sourced by play.sh and test.sh: installs the Debian packages that are missing, and builds.
# apt-get runs as root, through sudo for other users, never asking anything.
. "$(dirname "${BASH_SOURCE[0]}")/cmake.sh"

# A desktop may be installing its updates when the scripts start: apt is then waited for,
# up to ten minutes, instead of failing at once.
ATTENTE_APT=600
VERROUS_APT=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
             /var/cache/apt/archives/lock)

# Prints "command (process N)" for each program that holds one of apt's locks. Only root
# sees which file another user's process locks, so this runs through the caller's "root".
tient_apt() {
    "${root[@]}" lslocks --noheadings --raw --output COMMAND,PID,PATH 2>/dev/null |
        awk -v verrous="${VERROUS_APT[*]}" '
            BEGIN { n = split(verrous, v, " "); for (i = 1; i <= n; i++) tenu[v[i]] = 1 }
            ($3 in tenu) && !vu[$2]++ { printf "%s%s (process %s)", sep, $1, $2; sep = ", " }'
}

# Waits while another program uses apt; fails after ATTENTE_APT seconds.
attend_apt() {
    local debut=$SECONDS qui annonce=
    while qui=$(tient_apt) && [ -n "$qui" ]; do
        if [ -z "$annonce" ]; then
            echo "Waiting for the package manager, which $qui is using" \
                 "(the desktop may be installing updates); up to $((ATTENTE_APT / 60)) minutes."
            annonce=1
        fi
        if [ $((SECONDS - debut)) -ge "$ATTENTE_APT" ]; then
            echo "The package manager is still busy ($qui): try again later." >&2
            return 1
        fi
        sleep 3
    done
}

# The tests make servers of their own in temporary folders. Installed for the first time,
# postgresql-15 would also make the system's cluster "main" and start it, as user postgres on
# port 5432: a server nothing here uses, left running in a container that has no systemd to
# manage it. postgresql-common reads whether to make it from createcluster.conf, so when
# neither that file nor the server is there yet, one saying no is written first (the package
# then keeps it: ucf is told to keep the file in place). "pg_createcluster 15 main" makes the
# cluster later if it is wanted. Succeeds when it wrote the file.
sans_grappe_principale() {
    local conf=/etc/postgresql-common/createcluster.conf
    printf '%s\n' "$@" | grep -qx postgresql-15 || return 1
    [ -e "$conf" ] && return 1
    echo "PostgreSQL's own cluster \"main\" will not be made ($conf)."
    "${root[@]}" mkdir -p "${conf%/*}" &&
        printf '%s\n' "# Written by Vistalou's scripts/paquets.sh: the tests make their own clusters." \
            "create_main_cluster = false" | "${root[@]}" tee "$conf" >/dev/null
}

installe_paquets() {
    local manquants=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || manquants+=("$p")
    done
    [ ${#manquants[@]} -eq 0 ] && return 0

    local root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing and sudo is not available: ${manquants[*]}" >&2
            echo "Install them as root: apt-get install ${manquants[*]}" >&2
            return 1
        fi
        root=(sudo)
    fi
    echo "Installing: ${manquants[*]}"
    local ucf=()
    sans_grappe_principale "${manquants[@]}" && ucf=(UCF_FORCE_CONFFOLD=1)
    # apt-get waits for the dpkg lock with the timeout; the lists lock of "update" it never
    # waits for, so that one is watched here, and taken again if another program was quicker.
    local apt=("${root[@]}" env DEBIAN_FRONTEND=noninteractive "${ucf[@]}"
               apt-get -q -o DPkg::Lock::Timeout="$ATTENTE_APT")
    attend_apt
    until "${apt[@]}" update; do
        [ -n "$(tient_apt)" ] || return 1
        attend_apt
    done
    attend_apt
    "${apt[@]}" install -y --no-install-recommends "${manquants[@]}"
}

# The packages that build the game (the voice's libraries are loaded at run time; their headers
# give the functions' types; SQLite for the journal, libpq for a school's journal on its
# PostgreSQL server), and Qt's French for its own dialogs.
PAQUETS_CONSTRUCTION=(qt6-base-dev cmake ninja-build g++ fonts-dejavu-core libespeak-ng-dev
                      libxcb1-dev libpulse-dev libasound2-dev libsqlite3-dev libpq-dev
                      qt6-translations-l10n)
# And those the tests need besides: clang and its libFuzzer for the fuzzers, Python, SQLite's
# shell to read a journal back, and a real X server with a window manager, a robot and
# screenshots for the acceptance suite, a
# sound server and its recorder for it to hear the words, the checkers of the installed
# files and of the Debian package, Qt's WebP reader for the picture import's tests, and a
# spreadsheet that opens the notebook's export as a parent's would, and a real PostgreSQL
# server (with its psql) for the school's journal, and openssl for its TLS certificates.
PAQUETS_TESTS=(clang libclang-rt-14-dev python3 xvfb openbox xdotool x11-utils imagemagick sqlite3
              pulseaudio pulseaudio-utils poppler-utils qt6-image-formats-plugins
              desktop-file-utils appstream lintian dpkg-dev debootstrap man-db
              libreoffice-calc-nogui postgresql-15 openssl)

# Qt warns when the runtime folder is missing, which happens as root and in CI.
prepare_runtime_qt() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d)
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
    fi
}

# construit [TARGET...]: configures build/ and builds those targets, or every one.
construit() {
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    compile build "$@"
}
