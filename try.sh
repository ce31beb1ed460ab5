#!/bin/sh
# What players get from a settings file: ./try.sh Vnt.ini [INSTALL_DIR='C:\Jeux\OFP']
# [CODE_PAGE=1251]. Installs what it needs (as root or through sudo), builds Vnt.exe and
# VntTry.exe quietly, and runs scripts/try_settings.py: the real Vnt.exe under Wine, in a
# throw-away prefix of the build tree, and the findings of VntTry.exe's rules. The file's path is
# taken from the folder you are in. Ends with the try's code: 0 players get the shortcut as
# meant, 1 a box or a refused finding, 2 the try could not run (a build that fails too).
set -eu
if [ $# -lt 1 ] || [ -z "$1" ]; then
    echo "usage: ./try.sh Vnt.ini [INSTALL_DIR='C:\\Games\\OFP'] [CODE_PAGE=1251]" >&2
    exit 2
fi
ini=$(realpath -m -- "$1")
shift
for setting in "$@"; do
    case $setting in
        INSTALL_DIR=* | CODE_PAGE=*) export "$setting" ;;
        *) echo "./try.sh: $setting: give INSTALL_DIR=... or CODE_PAGE=..." >&2; exit 2 ;;
    esac
done
cd "$(dirname "$0")"
bash scripts/install-deps.sh try || exit 2
make --no-print-directory -s quiet-win32 || exit 2
exec python3 scripts/try_settings.py --ini "$ini" --exe build/win32/Vnt.exe --build build/win32 \
    ${INSTALL_DIR:+--install-dir "$INSTALL_DIR"} ${CODE_PAGE:+--code-page "$CODE_PAGE"}
