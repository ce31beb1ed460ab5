#!/bin/sh
# The main job: builds build/win32/Vnt.exe and runs it twice under Wine, in a demo prefix
# inside the build tree, printing the Vnt.ini of the first run and the shortcut the second
# run saves, as lnkinfo reads it back. Installs what it needs first (make included), as root
# or through sudo; reads nothing from standard input.
set -eu
cd "$(dirname "$0")"
bash scripts/install-deps.sh run
exec make run
