# Sourced by play.sh and test.sh: installs the Debian packages that are missing.
# apt-get runs as root, through sudo for other users, never asking anything.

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
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${manquants[@]}"
}

# The packages that build the game.
PAQUETS_CONSTRUCTION=(qt6-base-dev cmake ninja-build g++ fonts-dejavu-core libespeak-ng-dev)
# And those the tests need besides: clang and its libFuzzer for the fuzzers, Python, and a
# real X server with a window manager, a robot and screenshots for the acceptance suite, and
# the checkers of the installed files and of the Debian package.
PAQUETS_TESTS=(clang libclang-rt-14-dev python3 xvfb openbox xdotool x11-utils imagemagick
              desktop-file-utils appstream lintian dpkg-dev debootstrap man-db)

# Qt warns when the runtime folder is missing, which happens as root and in CI.
prepare_runtime_qt() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d)
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
    fi
}

construit() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build
}
