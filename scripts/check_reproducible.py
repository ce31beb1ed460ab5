#!/usr/bin/env python3
"""The same source gives the same Vnt.exe: two builds in two folders, byte for byte.

Copies the source tree (without build/ and .git) into two temporary folders whose paths differ
in name and length, builds Vnt.exe in each with the win32 preset, one a second after the other
so a clock read by the build would show, and compares the SHA-256 of the two files.

    python3 scripts/check_reproducible.py [SOURCE_DIR]     # default: this tree
"""
import hashlib
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
SKIP = shutil.ignore_patterns("build", ".git", "__pycache__")


def build(source, copy):
    shutil.copytree(source, copy, ignore=SKIP, symlinks=True)
    for argv in (["cmake", "--preset", "win32"],
                 ["cmake", "--build", "--preset", "win32", "--target", "Vnt"]):
        result = subprocess.run(argv, cwd=copy, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if result.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed in {copy}:\n{result.stdout}")
    return copy / "build" / "win32" / "Vnt.exe"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def main():
    source = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT
    with tempfile.TemporaryDirectory(prefix="vnt-repro-") as temp:
        first = build(source, Path(temp) / "a")
        time.sleep(1.1)  # the PE header's time stamp counts seconds
        second = build(source, Path(temp) / "another-folder" / "vantrel-source")
        hashes = [(sha256(exe), exe) for exe in (first, second)]
        for digest, exe in hashes:
            print(f"{digest}  {exe}")
        if hashes[0][0] != hashes[1][0]:
            one, two = first.read_bytes(), second.read_bytes()
            offsets = [i for i in range(min(len(one), len(two))) if one[i] != two[i]]
            print(f"FAIL: the two builds of Vnt.exe differ ({len(one)} and {len(two)} bytes; "
                  f"{len(offsets)} bytes differ, first at offsets {offsets[:8]})")
            sys.exit(1)
    print("OK: both builds of Vnt.exe are byte-identical")


if __name__ == "__main__":
    main()
