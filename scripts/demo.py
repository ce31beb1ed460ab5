#!/usr/bin/env python3
"""`make run`: Vnt.exe's main job in a demo Wine prefix inside the build tree.

A demo install folder is registered under the default key, the first run writes Vnt.ini (kept
as build/win32/default-Vnt.ini, the file a community starts from), the second saves the shortcut
on the prefix's desktop, and the fields the program sets are printed as lnkinfo reads them back.
"""
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from winelab import Wine, read_shortcut  # noqa: E402

INSTALL_DIR = "C:\\Games\\Operation Flashpoint"
KEY = "HKLM\\Software\\Codemasters\\Operation Flashpoint"
# The shortcut's fields the program sets, as lnkinfo names them; the others are the shell's.
FIELDS = ("Local path", "Working directory", "Command line arguments", "Description",
          "Icon location", "Icon index")


def run(wine, exe):
    code = wine.wine(exe, timeout=120).returncode
    if code != 0:
        sys.exit(f"Vnt.exe ended with exit code {code}")


def main():
    wine = Wine(sys.argv[1] if len(sys.argv) > 1 else "build/win32", name="demo-prefix")
    wine.start()
    try:
        folder = wine.prefix / "drive_c" / "Vantrel"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        shutil.copy(wine.exe, folder / "Vnt.exe")
        for link in wine.desktop().glob("*.lnk"):
            link.unlink()
        wine.reg_add(KEY, "MAIN", "REG_SZ", INSTALL_DIR)
        exe = wine.windows_path(folder / "Vnt.exe")
        print(f"== registered {KEY} MAIN = {INSTALL_DIR}")

        print(f"== first run of {exe}: it writes the default settings file")
        run(wine, exe)
        print((folder / "Vnt.ini").read_text("cp1252"))
        default = wine.build_dir / "default-Vnt.ini"
        shutil.copy(folder / "Vnt.ini", default)
        print(f"== the default settings file is kept as {default}")

        print(f"== second run of {exe}: it saves the shortcut")
        run(wine, exe)
        links = sorted(wine.desktop().glob("*.lnk"))
        if not links:
            sys.exit("no shortcut was saved on the desktop")
        for link in links:
            print(f"== {link}")
            fields = read_shortcut(link)
            for name in FIELDS:
                if name in fields:
                    print(f"\t{name}: {fields[name]}")
    finally:
        wine.stop()


if __name__ == "__main__":
    main()
