#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo use.
# Idempotent and without prompts; uses sudo only when not root.
set -euo pipefail

packages=(
  cmake ninja-build make g++ libgtest-dev   # native build and unit tests
  g++-mingw-w64-i686 binutils-mingw-w64-i686  # Vnt.exe
  wine wine32:i386 fonts-wine liblnk-utils icoutils python3  # end-to-end tests
  nsis time util-linux                      # make bench (taskset)
  clang libclang-rt-14-dev                  # make fuzz
  xvfb imagemagick                          # scripts/screenshot.py
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi

todo=$(missing)
[ -z "$todo" ] && exit 0
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $todo
