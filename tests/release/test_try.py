"""make try: the real Vnt.exe run on a settings file under Wine, and the table it prints: the
shortcut as lnkinfo reads it back, the error box's text, the removal, the warnings."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "try_settings.py"
BUILD = Path(os.environ.get("VNT_BUILD_DIR") or ROOT / "build" / "win32").resolve()
EXE = BUILD / "Vnt.exe"
sys.path.insert(0, str(ROOT / "scripts"))
import try_settings  # noqa: E402

GOOD = ("reg_root_key=HKEY_LOCAL_MACHINE\r\n"
        "reg_open_key=Software\\Codemasters\\Operation Flashpoint\r\nreg_sub_key=MAIN\r\n"
        "shortcut_exe=FLASHPOINTRESISTANCE.EXE\r\nshortcut_name=[NW] Nordwind\r\n"
        "shortcut_description=Join the Nordwind squad\r\n"
        "shortcut_parameters=-connect=203.0.113.25 -port=2302 -nosplash\r\nend_del=0\r\n")
GAME = "C:\\Games\\Operation Flashpoint"
WORDS = "Élite Łódź Дмитрий"  # French, Polish, Russian: no ANSI code page holds all three


def changed(old, new, text=GOOD):
    assert old in text
    return text.replace(old, new)


class Tried:
    """The try's output: the table's rows by label, the warnings, the last line, exit code."""

    def __init__(self, result):
        self.code, self.stdout, self.stderr = result.returncode, result.stdout, result.stderr
        lines = result.stdout.splitlines()
        self.rows, self.warnings = {}, []
        for line in lines[:-1]:
            if line.startswith("warning: "):
                self.warnings.append(line[len("warning: "):])
            elif (row := re.match(r"^(\S.*?)  +(.*)$", line)):
                self.rows[row[1]] = row[2]
        self.verdict = lines[-1] if lines else ""


class TryCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not EXE.is_file():
            raise unittest.SkipTest(f"no {EXE}: build the win32 preset first")
        cls.temp = Path(tempfile.mkdtemp(prefix="vnt-try-test-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def try_file(self, data, *args, env=None):
        ini = self.temp / "Vnt.ini"
        ini.write_bytes(data.encode("ascii") if isinstance(data, str) else data)
        result = subprocess.run([sys.executable, SCRIPT, "--exe", EXE, "--build", BUILD,
                                 "--ini", ini, *args], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=600,
                                env=dict(os.environ, **(env or {})))
        return Tried(result)

    def assertShortcut(self, tried, rows):
        """The run saved its shortcut, and the table shows these rows (label: value)."""
        self.assertEqual(tried.code, 0, tried.stdout + tried.stderr)
        for label, value in rows.items():
            self.assertEqual(tried.rows.get(label), value, tried.stdout)


class WhatPlayersGet(TryCase):
    def test_a_good_file_shows_its_shortcut_and_no_warning(self):
        tried = self.try_file(GOOD)
        self.assertShortcut(tried, {
            "registry value read":
                "HKEY_LOCAL_MACHINE\\Software\\Codemasters\\Operation Flashpoint, value MAIN",
            "stand-in install folder": GAME,
            "shortcut on the desktop": "[NW] Nordwind.lnk",
            "target": GAME + "\\FLASHPOINTRESISTANCE.EXE",
            "working folder": GAME + "\\",
            "arguments": "-connect=203.0.113.25 -port=2302 -nosplash",
            "description": "Join the Nordwind squad",
            "icon location": "(the target's own icon)",
            "icon index": "0",
            "removal": "none: Vnt.exe and Vnt.ini stay"})
        self.assertEqual(tried.warnings, [])
        self.assertEqual(tried.verdict, "try: the run saved its shortcut")

    def test_the_default_file_draws_the_placeholder_warnings(self):
        # The default file as the program writes it on a first run, in the try's own lab.
        with try_settings.lab_session(BUILD, EXE, "1252") as lab:
            lab.run(None, "default-file")
            default = (lab.drive_c / "default-file" / "Vnt.ini").read_bytes()
        tried = self.try_file(default)
        self.assertShortcut(tried, {"shortcut on the desktop": "[QS] OFP Server.lnk"})
        self.assertIn("shortcut_parameters still holds the default file's placeholder server "
                      "192.0.2.10, which is no real host. Put your server's address in the line "
                      "shortcut_parameters=", tried.warnings)
        self.assertIn('shortcut_name is still the default file\'s "[QS] OFP Server". Change the '
                      "line shortcut_name=", tried.warnings)
        self.assertEqual(len(tried.warnings), 3, tried.warnings)  # and the description
        self.assertEqual(tried.verdict, "try: the run saved its shortcut, with 3 warnings")

    def test_each_mistake_shows_its_warning_or_its_box(self):
        no_name = changed("shortcut_name=[NW] Nordwind", "shortcut_name=")
        cases = {
            "shortcut_name empty": (no_name, {"shortcut on the desktop": ".lnk"},
                                    'shortcut_name is empty: every player gets a desktop file '
                                    'named ".lnk". Change the line shortcut_name='),
            "shortcut_name empty, and the program removes itself": (
                changed("end_del=0", "end_del=1", no_name),
                {"removal": "Vnt.exe and Vnt.ini deleted"},
                'shortcut_name is empty: every player gets a desktop file named ".lnk" and the '
                "program has deleted itself (end_del=1), so there is nothing to run again. "
                "Change the line shortcut_name="),
            "a root name the program does not know": (
                changed("HKEY_LOCAL_MACHINE", "HKLM"),
                {"registry value read": "nothing: reg_root_key names no registry root",
                 "target": "C:\\FLASHPOINTRESISTANCE.EXE", "working folder": "\\"},
                "reg_root_key names no registry root: the install folder is empty on every "
                "machine, so the shortcut points at C:\\FLASHPOINTRESISTANCE.EXE in \\. Change "
                "the line reg_root_key= to the root's full name, such as HKEY_LOCAL_MACHINE"),
            "a root where no value can be written": (
                changed("HKEY_LOCAL_MACHINE", "HKEY_PERFORMANCE_DATA"),
                {"working folder": "\\"},
                "the install folder was not found (HKEY_PERFORMANCE_DATA\\Software\\Codemasters"
                "\\Operation Flashpoint: the try could not write a value there), so the shortcut "
                "points at C:\\FLASHPOINTRESISTANCE.EXE in \\. Check the lines reg_root_key=, "
                "reg_open_key= and reg_sub_key="),
            "the default file's placeholder server": (
                changed("203.0.113.25", "192.0.2.10"),
                {"arguments": "-connect=192.0.2.10 -port=2302 -nosplash"},
                "shortcut_parameters still holds the default file's placeholder server "
                "192.0.2.10, which is no real host. Put your server's address in the line "
                "shortcut_parameters="),
            "shortcut_exe empty": (
                changed("shortcut_exe=FLASHPOINTRESISTANCE.EXE", "shortcut_exe="),
                {"target": GAME + "\\"},
                f"shortcut_exe is empty: the shortcut points at the folder {GAME}\\, not at a "
                "program. Change the line shortcut_exe="),
        }
        for label, (data, rows, warning) in cases.items():
            with self.subTest(label):
                tried = self.try_file(data)
                self.assertShortcut(tried, rows)
                self.assertEqual(tried.warnings, [warning])
                self.assertEqual(tried.verdict, "try: the run saved its shortcut, with 1 warning")

    def test_an_icon_index_the_program_refuses_shows_the_box(self):
        tried = self.try_file(GOOD + "shortcut_icon=ofp.ico\r\nshortcut_icon_index=12 \r\n")
        self.assertEqual(tried.code, 1, tried.stdout + tried.stderr)
        self.assertEqual(tried.rows["error box"], "'12 ' n'est pas une valeur entière correcte.")
        self.assertNotIn("shortcut on the desktop", tried.rows)
        self.assertEqual(tried.rows["removal"], "none: Vnt.exe and Vnt.ini stay")
        self.assertEqual(tried.verdict,
                         "try: the run showed the error box: players get no shortcut")

    def test_letters_of_three_scripts_are_shown_as_they_are_under_each_code_page(self):
        text = changed("[NW] Nordwind", "[QS] " + WORDS,
                       changed("Join the Nordwind squad", "Rejoindre " + WORDS))
        for code_page in ("1251", "1252"):
            with self.subTest(code_page=code_page):
                tried = self.try_file(text.encode("utf-8"), "--code-page", code_page)
                self.assertShortcut(tried, {"shortcut on the desktop": f"[QS] {WORDS}.lnk",
                                            "description": "Rejoindre " + WORDS})
                self.assertIn(f"(ANSI code page {code_page})", tried.rows["settings file"])
                self.assertEqual(tried.warnings, [])

    def test_the_value_the_file_names_is_the_one_set(self):
        cases = {
            "a key of the community's own": (
                "HKEY_CURRENT_USER", "Software\\Jeux\\Nordwind", "Dossier",
                "HKEY_CURRENT_USER\\Software\\Jeux\\Nordwind, value Dossier", "C:\\Games\\Nordwind"),
            "a key that is there already (Wine's own)": (
                "HKEY_CURRENT_USER", "Software\\Wine", "Dossier",
                "HKEY_CURRENT_USER\\Software\\Wine, value Dossier", "C:\\Games\\Wine"),
            "the key's default value": (
                "HKEY_LOCAL_MACHINE", "\\Software\\Nordwind Jeu", "",
                "HKEY_LOCAL_MACHINE\\Software\\Nordwind Jeu, value (default)",
                "C:\\Games\\Nordwind Jeu"),
        }
        for label, (root, key, value, read, folder) in cases.items():
            with self.subTest(label):
                text = changed("reg_root_key=HKEY_LOCAL_MACHINE", "reg_root_key=" + root,
                               changed("reg_open_key=Software\\Codemasters\\Operation Flashpoint",
                                       "reg_open_key=" + key,
                                       changed("reg_sub_key=MAIN", "reg_sub_key=" + value)))
                tried = self.try_file(text)
                self.assertShortcut(tried, {"registry value read": read,
                                            "stand-in install folder": folder,
                                            "target": folder + "\\FLASHPOINTRESISTANCE.EXE"})
                self.assertEqual(tried.warnings, [])

    def test_an_install_folder_given_to_make_try(self):
        ini = self.temp / "make.ini"
        ini.write_text(GOOD)
        folder = "C:\\Jeux\\Opération Flashpoint"
        result = subprocess.run(["make", "--no-print-directory", "-C", ROOT, "try", f"INI={ini}",
                                 f"INSTALL_DIR={folder}"], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=600,
                                env=dict(os.environ, LC_ALL="C.UTF-8"))
        tried = Tried(result)
        self.assertShortcut(tried, {"stand-in install folder": folder,
                                    "target": folder + "\\FLASHPOINTRESISTANCE.EXE",
                                    "working folder": folder + "\\"})


class TheTryItself(TryCase):
    def test_nothing_outside_the_build_tree_is_touched(self):
        """A HOME and a Wine prefix of the caller's stay empty; the try's own prefix is left as
        it was found: no install folder, no key, no shortcut."""
        home = self.temp / "home"
        home.mkdir()
        drive_c = BUILD / try_settings.PREFIX_NAME / "drive_c"
        before = sorted(str(p.relative_to(drive_c)) for p in drive_c.rglob("*")) \
            if drive_c.exists() else None
        tried = self.try_file(changed("end_del=0", "end_del=1"),
                              env={"HOME": str(home), "WINEPREFIX": str(home / ".wine")})
        self.assertEqual(tried.code, 0, tried.stdout + tried.stderr)
        self.assertEqual(list(home.iterdir()), [])
        after = sorted(str(p.relative_to(drive_c)) for p in drive_c.rglob("*"))
        if before is not None:
            self.assertEqual(after, before)
        self.assertEqual([p for p in after if p.split("/")[0] in ("Games", "Vantrel")
                          or p.endswith(".lnk")], [])

    def test_what_the_try_cannot_run_is_said_with_exit_code_2(self):
        cases = {
            "no such file": (["--ini", self.temp / "none.ini"], "does not exist"),
            "a folder": (["--ini", self.temp], "is a folder"),
            "a code page the try does not know": (["--code-page", "437"], "CODE_PAGE 437"),
            "an install folder not on drive C": (["--install-dir", "D:\\Games\\OFP"],
                                                 "give a folder on drive C"),
        }
        for label, (args, message) in cases.items():
            with self.subTest(label):
                tried = self.try_file(GOOD, *args)
                self.assertEqual(tried.code, 2, tried.stdout + tried.stderr)
                self.assertIn(message, tried.stderr)
                self.assertEqual(tried.stdout, "")


if __name__ == "__main__":
    unittest.main()
