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


KEY = "Software\\Codemasters\\Operation Flashpoint"
OPEN_KEY = "reg_open_key=" + KEY

# Values the program reads as a registry name, a key path or a file name that no player's
# machine holds (the try's Wine takes them all): each draws the warning of its line, and the
# shortcut is saved. label: (file, rows of the table, the one warning)
NO_PLAYER_HAS_IT = {
    "a value name with a blank at its end": (
        changed("reg_sub_key=MAIN", "reg_sub_key=MAIN "),
        {"registry value read": f"HKEY_LOCAL_MACHINE\\{KEY}, value MAIN "},
        'line 3 (reg_sub_key=MAIN ): the value name "MAIN " has a blank at its start or end, '
        "which no installer writes. Write reg_sub_key=MAIN"),
    "a key path pasted from the registry editor's address bar": (
        changed(OPEN_KEY, f'reg_open_key="Computer\\HKEY_LOCAL_MACHINE\\{KEY}"'),
        {"stand-in install folder": GAME},
        f'line 2 (reg_open_key="Computer\\HKEY_LOCAL_MACHINE\\{KEY}"): the key path holds '
        'quotes; the registry editor\'s "Computer\\"; the root HKEY_LOCAL_MACHINE, which belongs '
        f"in reg_root_key: no player's registry has that key. Write {OPEN_KEY}"),
    "a key path that begins with another root's abbreviation": (
        changed("reg_root_key=HKEY_LOCAL_MACHINE", "reg_root_key=HKEY_CURRENT_USER",
                changed(OPEN_KEY, f"reg_open_key=HKLM\\{KEY}")),
        {"registry value read": f"HKEY_CURRENT_USER\\HKLM\\{KEY}, value MAIN"},
        f"line 2 (reg_open_key=HKLM\\{KEY}): the key path holds the root HKLM, which belongs in "
        "reg_root_key: no player's registry has that key. Write "
        f"reg_root_key=HKEY_LOCAL_MACHINE and {OPEN_KEY}"),
    "a key's name with a blank at its end": (
        changed(OPEN_KEY, "reg_open_key=Software\\Codemasters \\Operation Flashpoint"),
        {"stand-in install folder": GAME},
        "line 2 (reg_open_key=Software\\Codemasters \\Operation Flashpoint): the key path holds "
        "a blank at the start or end of a key's name: no player's registry has that key. Write "
        + OPEN_KEY),
    "shortcut_exe a full path": (
        changed("shortcut_exe=FLASHPOINTRESISTANCE.EXE",
                "shortcut_exe=C:\\Program Files\\OFP\\FLASHPOINTRESISTANCE.EXE"),
        {"target": GAME + "\\C:\\Program Files\\OFP\\FLASHPOINTRESISTANCE.EXE"},
        "line 4 (shortcut_exe=C:\\Program Files\\OFP\\FLASHPOINTRESISTANCE.EXE): shortcut_exe is "
        "a full path, which the program puts after the install folder: players' shortcut points "
        f"at {GAME}\\C:\\Program Files\\OFP\\FLASHPOINTRESISTANCE.EXE, which no disk holds. "
        "Write only the part below the install folder, such as "
        "shortcut_exe=FLASHPOINTRESISTANCE.EXE"),
    "shortcut_exe in quotes": (
        changed("shortcut_exe=FLASHPOINTRESISTANCE.EXE", 'shortcut_exe="FLASHPOINTRESISTANCE.EXE"'),
        {"error box": "Impossible d'enregistrer le raccourci "},  # Wine's shell refuses it
        'line 4 (shortcut_exe="FLASHPOINTRESISTANCE.EXE"): shortcut_exe is in quotes, which the '
        "program keeps as part of the file name, and Windows has no file name with a quote. "
        "Write shortcut_exe=FLASHPOINTRESISTANCE.EXE"),
    "an ANSI file with letters outside ASCII": (
        changed("[NW] Nordwind", "[NW] Élite").encode("cp1252"),
        {"shortcut on the desktop": "[NW] Élite.lnk"},
        "line 5 (shortcut_name=[NW] Élite): the file is ANSI and holds letters outside ASCII, "
        "which each player's Windows reads in its own code page: on a Windows of code page 1251 "
        "this line reads (shortcut_name=[NW] Йlite). Save the file as UTF-8 or UTF-16 (Notepad: "
        "Save as, Encoding), which every Windows reads alike"),
    "a name with blanks around its =": (
        changed("shortcut_name=[NW] Nordwind", "shortcut_name = [NW] Nordwind"),
        {"shortcut on the desktop": ".lnk"},
        "line 5 (shortcut_name = [NW] Nordwind): the name has a blank before the = or at its "
        "start, so the program never reads this line and takes shortcut_name as empty. Write "
        "shortcut_name=[NW] Nordwind"),
    "the root's name with blanks around its =": (
        changed("reg_root_key=HKEY_LOCAL_MACHINE", "reg_root_key = HKEY_LOCAL_MACHINE"),
        {"registry value read": "nothing: reg_root_key names no registry root"},
        "line 1 (reg_root_key = HKEY_LOCAL_MACHINE): the name has a blank before the = or at "
        "its start, so the program never reads this line and takes reg_root_key as empty. "
        "Write reg_root_key=HKEY_LOCAL_MACHINE"),
    "end_del with blanks around its =": (
        changed("end_del=0", " end_del = 1"),
        {"removal": "none: Vnt.exe and Vnt.ini stay"},
        "line 8 ( end_del = 1): the name has a blank before the = or at its start, so the "
        "program never reads this line and takes end_del as empty. Write end_del=1"),
    "an empty file": (
        b"", {"shortcut on the desktop": ".lnk"},
        "the file holds none of the settings (no line such as shortcut_name=...): every setting "
        "is empty. Start from the default file Vnt.exe writes on its first run"),
}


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
                      "192.0.2.10, which is no real host. Put your server's address there",
                      "\n".join(tried.warnings))
        self.assertIn('shortcut_name is still the default file\'s "[QS] OFP Server". Write your '
                      "own after shortcut_name=", "\n".join(tried.warnings))
        self.assertEqual(len(tried.warnings), 3, tried.warnings)  # and the description
        self.assertEqual(tried.verdict, "try: the run saved its shortcut, with 3 warnings")

    def test_each_mistake_shows_its_warning_or_its_box(self):
        no_name = changed("shortcut_name=[NW] Nordwind", "shortcut_name=")
        cases = {
            "shortcut_name empty": (no_name, {"shortcut on the desktop": ".lnk"},
                                    'line 5 (shortcut_name=): shortcut_name is empty: every '
                                    'player gets a desktop file named ".lnk". Write the '
                                    "shortcut's name after shortcut_name="),
            "shortcut_name empty, and the program removes itself": (
                changed("end_del=0", "end_del=1", no_name),
                {"removal": "Vnt.exe and Vnt.ini deleted"},
                'line 5 (shortcut_name=): shortcut_name is empty: every player gets a desktop '
                'file named ".lnk" and the program has deleted itself (end_del=1), so there is '
                "nothing to run again. Write the shortcut's name after shortcut_name="),
            "a root name the program does not know": (
                changed("HKEY_LOCAL_MACHINE", "HKLM"),
                {"registry value read": "nothing: reg_root_key names no registry root",
                 "target": "C:\\FLASHPOINTRESISTANCE.EXE", "working folder": "\\"},
                "line 1 (reg_root_key=HKLM): reg_root_key names no registry root: the install "
                "folder is empty on every machine, so the shortcut points at "
                "C:\\FLASHPOINTRESISTANCE.EXE in \\. Write reg_root_key=HKEY_LOCAL_MACHINE"),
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
                "line 7 (shortcut_parameters=-connect=192.0.2.10 -port=2302 -nosplash): "
                "shortcut_parameters still holds the default file's placeholder server "
                "192.0.2.10, which is no real host. Put your server's address there"),
            "shortcut_exe empty": (
                changed("shortcut_exe=FLASHPOINTRESISTANCE.EXE", "shortcut_exe="),
                {"target": GAME + "\\"},
                f"line 4 (shortcut_exe=): shortcut_exe is empty: the shortcut points at the "
                f"folder {GAME}\\, not at a program. Write the game's file name after "
                "shortcut_exe="),
            **NO_PLAYER_HAS_IT,
        }
        for label, (data, rows, warning) in cases.items():
            with self.subTest(label):
                tried = self.try_file(data)
                if "error box" in rows:  # the box's text begins so; the desktop's path follows
                    self.assertEqual(tried.code, 1, tried.stdout + tried.stderr)
                    self.assertTrue(tried.rows["error box"].startswith(rows["error box"]))
                    self.assertEqual(tried.verdict, "try: the run showed the error box: "
                                     "players get no shortcut")
                else:
                    self.assertShortcut(tried, rows)
                    self.assertEqual(tried.verdict,
                                     "try: the run saved its shortcut, with 1 warning")
                self.assertEqual(tried.warnings, [warning])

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
                self.assertIn("(UTF-8 without a byte-order mark)", tried.rows["settings file"])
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


class WhatTheTableSays(TryCase):
    def test_a_utf8_target_outside_the_code_page_gets_its_file_and_its_shortcut(self):
        for code_page, name in (("1252", "Игра.exe"), ("1251", "Παιχνίδι.exe")):
            with self.subTest(code_page=code_page):
                text = changed("shortcut_exe=FLASHPOINTRESISTANCE.EXE", "shortcut_exe=" + name)
                tried = self.try_file(text.encode("utf-8"), "--code-page", code_page)
                self.assertShortcut(tried, {"target as meant": f"{GAME}\\{name}",
                                            "working folder": GAME + "\\"})
                self.assertEqual(tried.warnings, [])
                self.assertEqual(tried.verdict, "try: the run saved its shortcut")

    def test_every_row_is_in_its_real_letters_under_another_code_page(self):
        folder = "C:\\Games\\Операция Flashpoint"
        tried = self.try_file(GOOD, "--code-page", "1251", "--install-dir", folder)
        self.assertShortcut(tried, {"target": folder + "\\FLASHPOINTRESISTANCE.EXE",
                                    "working folder": folder + "\\"})

    def test_the_encoding_the_program_reads_is_named(self):
        cases = {
            "ANSI, read here in code page 1252": GOOD.encode("ascii"),
            "UTF-8 with a byte-order mark": b"\xef\xbb\xbf" + GOOD.encode("utf-8"),
            "UTF-16 little-endian": b"\xff\xfe" + GOOD.encode("utf-16-le"),
            "UTF-16 big-endian": b"\xfe\xff" + GOOD.encode("utf-16-be"),
        }
        for encoding, data in cases.items():
            with self.subTest(encoding):
                tried = self.try_file(data)
                self.assertShortcut(tried, {"settings file": f"{self.temp / 'Vnt.ini'} "
                                                             f"({encoding})"})

    def test_a_value_windows_itself_holds_is_shown_beside_its_stand_in(self):
        text = changed(OPEN_KEY, "reg_open_key=Software\\Microsoft\\Windows\\CurrentVersion",
                       changed("reg_sub_key=MAIN", "reg_sub_key=ProgramFilesDir"))
        tried = self.try_file(text)
        self.assertShortcut(tried, {"stand-in install folder": "C:\\Games\\CurrentVersion"})
        self.assertTrue(tried.rows["value on the machine"].startswith(
            "C:\\Program Files (Windows' own value, as Wine holds it; the try set the stand-in "
            "below in its place)"), tried.stdout)


class TheCommand(TryCase):
    """./try.sh, the command the README names: the try's own exit code, nothing of the build
    (it is up to date), no line of make's."""

    def test_each_outcome_ends_with_its_code(self):
        cases = {
            "a shortcut for players": (GOOD, 0, "try: the run saved its shortcut"),
            "the error box": (GOOD + "shortcut_icon=ofp.ico\r\nshortcut_icon_index=x\r\n", 1,
                              "try: the run showed the error box: players get no shortcut"),
        }
        for label, (text, code, verdict) in cases.items():
            with self.subTest(label):
                ini = self.temp / "command.ini"
                ini.write_text(text)
                result = subprocess.run(["sh", ROOT / "try.sh", ini.name], cwd=self.temp,
                                        stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                        timeout=600)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                self.assertTrue(result.stdout.startswith(f"settings file            {ini} ("),
                                result.stdout)
                self.assertEqual(result.stdout.splitlines()[-1], verdict)
                self.assertEqual(result.stderr, "")
        result = subprocess.run(["sh", ROOT / "try.sh", "none.ini"], cwd=self.temp,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=600)
        self.assertEqual((result.returncode, result.stdout), (2, ""))
        self.assertEqual(result.stderr, f"try: INI {self.temp / 'none.ini'} does not exist\n")


class Rules(unittest.TestCase):
    """The try's own rules, off Wine."""

    def test_a_folder_is_its_own_target_with_or_without_its_final_backslash(self):
        cases = [("C:\\Games\\OFP", "C:\\Games\\OFP\\", True),
                 ("C:\\Games\\OFP\\", "C:\\Games\\OFP\\", True),
                 ("C:\\Games\\OFP", "C:\\Games\\OFP", True),
                 ("C:\\Games\\OFP\\", "\\Games\\OFP", True),
                 ("C:\\Games\\OFP\\GAME.EXE", "C:\\Games\\OFP\\", False),
                 ("", "\\", False)]
        for target, working, is_folder in cases:
            with self.subTest(target=target, working=working):
                self.assertEqual(try_settings.names_a_folder(target, working), is_folder)

    def test_each_file_is_reported_as_it_is_after_the_removal(self):
        cases = {
            (): "Vnt.exe and Vnt.ini deleted",
            ("Vnt.exe",): "Vnt.ini deleted, Vnt.exe stays",
            ("Vnt.ini",): "Vnt.exe deleted, Vnt.ini stays",
            ("Vnt.exe", "Vnt.ini"): "none: Vnt.exe and Vnt.ini stay",
            ("Vnt-removal-1.tmp", "Vnt.ini"):
                "none: Vnt.exe and Vnt.ini stay (Vnt-removal-1.tmp too)",
            # The command stopped before it deleted the settings file, or before anything.
            ("Vnt-removal-1.ini",): "Vnt.exe deleted, Vnt.ini stays (Vnt-removal-1.ini too)",
            ("Vnt-removal-1.tmp", "Vnt-removal-1.ini"):
                "none: Vnt.exe and Vnt.ini stay (Vnt-removal-1.tmp, Vnt-removal-1.ini too)",
        }
        for left, said in cases.items():
            with self.subTest(left=left):
                run = try_settings.Run(files_left=list(left))
                outcome = try_settings.Outcome(run, "", None, try_settings.SettingsText.of(
                    GOOD.encode("ascii"), "1252"))
                self.assertEqual(try_settings.removal(outcome), said)

    def test_a_target_no_disk_can_hold(self):
        cases = {
            "\\GAME.EXE": None,
            "\\Bin\\..\\GAME.EXE": None,
            "\\C:\\Program Files\\GAME.EXE": "full path",
            '\\"GAME.EXE"': 'the file name ""GAME.EXE"" holds a quote',
            "\\GAME|1.EXE": "the file name \"GAME|1.EXE\" holds the character '|'",
            "\\Bin \\GAME.EXE": 'the folder name "Bin " holds a blank or a dot at its end, '
                                "which Windows drops",
            "\\GAME.EXE.": 'the file name "GAME.EXE." holds a blank or a dot at its end, which '
                           "Windows drops",
            "\\Bin\\\\GAME.EXE": 'the folder name "" holds an empty name (a doubled \\)',
            "\\con.exe": 'the file name "con.exe" holds the device name con',
        }
        for below, fault in cases.items():
            with self.subTest(below):
                self.assertEqual(try_settings.target_fault(below), fault)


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
