#!/usr/bin/env bash
# Installs the Debian packages of the named groups, each group being what one command uses:
#
#   bash scripts/install-deps.sh run          # ./run.sh: build Vnt.exe, show its main job
#   bash scripts/install-deps.sh test         # ./test.sh: run's packages and the tests'
#   bash scripts/install-deps.sh bench        # make bench
#   bash scripts/install-deps.sh fuzz         # make fuzz
#   bash scripts/install-deps.sh screenshots  # make screenshots
#   bash scripts/install-deps.sh fresh        # scripts/check_fresh_machine.sh
#   bash scripts/install-deps.sh try          # make try
#   bash scripts/install-deps.sh release      # make release
#
# Idempotent and without prompts (nothing is read from standard input); uses sudo only when
# not root. Only what is missing is installed, and apt's lists are fetched only then.
set -euo pipefail

packages=()
add() {
    case $1 in
        # make, the cross compiler, CMake and Ninja for Vnt.exe; Python draws its icon.
        build) packages+=(make cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686
                          python3) ;;
        # Wine (32-bit) and its fonts to run Vnt.exe; Python runs the demo; lnkinfo reads the
        # shortcut back.
        run) add build; packages+=(wine wine32:i386 fonts-wine liblnk-utils) ;;
        # The native unit tests (g++, GoogleTest); wine64 for 64-bit prefixes (WINEARCH=win64);
        # wrestool (icoutils) reads the manifest out of Vnt.exe; the release's tests sign with
        # osslsigncode, make a throw-away certificate with openssl and read the zip with unzip;
        # locales holds the sources that localedef compiles into the build tree for runs under
        # other code pages; chattr (e2fsprogs, not in Debian 13's minimal install) makes a file
        # that the Unix side will not unlink.
        test) add run; packages+=(g++ libgtest-dev wine64 icoutils osslsigncode openssl unzip
                                  locales e2fsprogs) ;;
        # NSIS builds a peer; time measures memory; taskset (util-linux) pins to one processor.
        bench) add run; packages+=(nsis time util-linux) ;;
        # clang and, of the same version, its runtimes (libFuzzer, ASan, UBSan): libclang-rt-dev
        # names the libclang-rt-NN-dev of the release's default clang-NN.
        fuzz) packages+=(make cmake ninja-build clang libclang-rt-dev) ;;
        screenshots) add run; packages+=(xvfb imagemagick) ;;
        # scripts/check_fresh_machine.sh: pristine Debian roots to run the two commands in.
        fresh) packages+=(debootstrap) ;;
        # make try runs Vnt.exe under Wine as run does; locales holds the sources that localedef
        # compiles into the build tree for the code page asked for.
        try) add run; packages+=(locales) ;;
        # The settings file is tried first; osslsigncode signs Vnt.exe; openssl checks the
        # certificate and key first.
        release) add try; packages+=(osslsigncode openssl) ;;
        *) echo "install-deps.sh: unknown group '$1'" \
                "(build, run, test, bench, fuzz, screenshots, fresh, try, release)" >&2
           exit 2 ;;
    esac
}
[ $# -gt 0 ] || set -- run
for group in "$@"; do add "$group"; done

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo -- "$@"
    else
        echo "install-deps.sh: installing packages needs root; run as root or install sudo" >&2
        exit 1
    fi
}
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }

missing() {
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx 'install ok installed' || echo "$p"
    done | sort -u | tr '\n' ' '
}

# wine32 is an i386 package: dpkg must know the architecture before apt's lists are fetched.
# A list without an i386 package (no Wine in it) leaves dpkg's architectures as they are.
if printf '%s\n' "${packages[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
fi

todo=$(missing)
[ -z "$todo" ] && exit 0
echo "== installing: $todo"
apt_get update
# shellcheck disable=SC2086
apt_get install --no-install-recommends $todo
