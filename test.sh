#!/bin/sh
# Every test: builds both presets and runs the unit tests, the end-to-end tests of the real
# Vnt.exe under Wine and the check that two builds in two folders give the same Vnt.exe.
# Installs what it needs first (make included), as root or through sudo; reads nothing from
# standard input. Exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")"
bash scripts/install-deps.sh test
exec make test
