# shellcheck shell=bash
# Sourced by play.sh, test.sh and fuzz/run.sh: configures and builds a build folder.

# configure FOLDER [CMAKE ARGUMENTS...]
# Ninja is chosen only for a new folder: CMake refuses another generator than the one a
# folder was first configured with, and the README's plain "cmake -S . -B build" makes one.
configure() {
    local dossier=$1
    shift
    local generateur=()
    [ -f "$dossier/CMakeCache.txt" ] || generateur=(-G Ninja)
    cmake -S . -B "$dossier" "${generateur[@]}" "$@"
}

# compile FOLDER [TARGET...]: those targets (every one when none is named), on every core,
# with Make as with Ninja (CMAKE_BUILD_PARALLEL_LEVEL chooses).
compile() {
    local dossier=$1
    shift
    local cibles=()
    [ $# -eq 0 ] || cibles=(--target "$@")
    cmake --build "$dossier" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${cibles[@]}"
}
