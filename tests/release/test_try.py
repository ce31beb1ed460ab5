"""make try: the real Vnt.exe run on a settings file under Wine, and the table it prints: the
shortcut as lnkinfo reads it back, the error box's text, the removal, and the findings of the
rules (VntTry.exe's, whose own table is the native findings test)."""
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
VERDICT_NO_SHORTCUT = "try: the run showed the error box: players get no shortcut"


def refused(count):
    return (f"try: refused: {count} finding{'s' * (count > 1)} where players get no shortcut, "
            "a dead one or not the one meant")


class Tried:
    """The try's output: the table's rows by label, the findings (grade, text), the last
    line, the exit code."""

    def __init__(self, result):
        self.code, self.stdout, self.stderr = result.returncode, result.stdout, result.stderr
        lines = result.stdout.splitlines()
        self.rows, self.findings = {}, []
        for line in lines[:-1]:
            if (finding := re.match(r"^(refused|advice): (.*)$", line)):
                self.findings.append((finding[1], finding[2]))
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
    def test_a_good_file_shows_its_shortcut_and_no_finding(self):
        tried = self.try_file(GOOD)
        self.assertShortcut(tried, {
            "registry value read":
                "HKEY_LOCAL_MACHINE\\Software\\Codemasters\\Operation Flashpoint, value MAIN",
            "stand-in install folder": GAME,
            "shortcut on the desktop": "[NW] Nordwind.lnk",
            "target": GAME + "\\FLASHPOINTRESISTANCE.EXE",
            "target file": "made by the try: check that this is the game's own file name",
            "working folder": GAME + "\\",
            "arguments": "-connect=203.0.113.25 -port=2302 -nosplash",
            "description": "Join the Nordwind squad",
            "icon location": "(the target's own icon)",
            "icon index": "0",
            "removal": "none: Vnt.exe and Vnt.ini stay"})
        self.assertEqual(tried.findings, [])
        self.assertEqual(tried.verdict, "try: the run saved its shortcut as meant")

    def test_the_default_file_draws_the_placeholders_as_advice(self):
        # The default file as the program writes it on a first run, in the try's own lab.
        with try_settings.lab_session(BUILD, EXE, "1252") as lab:
            lab.run(None, "default-file")
            default = (lab.drive_c / "default-file" / "Vnt.ini").read_bytes()
        tried = self.try_file(default)
        self.assertShortcut(tried, {"shortcut on the desktop": "[QS] OFP Server.lnk"})
        self.assertEqual([grade for grade, _ in tried.findings], ["advice"] * 3)
        self.assertIn("shortcut_parameters still holds the default file's placeholder server "
                      "192.0.2.10, which is no real host. Put your server's address there",
                      tried.findings[2][1])
        self.assertEqual(tried.verdict,
                         "try: the run saved its shortcut as meant, with 3 pieces of advice")

    def test_each_outcome_ends_with_its_code_its_rows_and_its_findings(self):
        """label: (file, exit code, rows of the table, findings (grade, start of the text),
        verdict)."""
        cases = {
            "a setting's name misspelled, where the try's stand-in still gives a shortcut": (
                changed("reg_open_key", "reg_opne_key"), 1,
                {"registry value read": "HKEY_LOCAL_MACHINE, value MAIN"},
                [("refused", f"line 2 (reg_opne_key={KEY}): reg_opne_key is no setting's name, "
                  "so the program never reads this line and takes reg_open_key as empty. Did "
                  f"you mean reg_open_key? Write reg_open_key={KEY}")], refused(1)),
            "a new server below the old one": (
                GOOD + "shortcut_parameters=-connect=198.51.100.7\r\n", 1,
                {"arguments": "-connect=203.0.113.25 -port=2302 -nosplash"},
                [("refused", "line 9 (shortcut_parameters=-connect=198.51.100.7): "
                  "shortcut_parameters is written again")], refused(1)),
            "a root the program does not know": (
                changed("HKEY_LOCAL_MACHINE", "HKLM"), 1,
                {"registry value read": "nothing: reg_root_key names no registry root",
                 "target": "C:\\FLASHPOINTRESISTANCE.EXE", "working folder": "\\"},
                [("refused", "line 1 (reg_root_key=HKLM): reg_root_key names no registry root")],
                refused(1)),
            "a file that holds no setting": (
                "\0".join(GOOD).encode("ascii"), 1, {"shortcut on the desktop": ".lnk"},
                [("refused", "the file holds none of the settings")], refused(1)),
            "an icon index the program refuses: the box, with its line and fix": (
                GOOD + "shortcut_icon=ofp.ico\r\nshortcut_icon_index=12 \r\n", 1,
                {"error box": "'12 ' n'est pas une valeur enti\u00e8re correcte.",
                 "removal": "none: Vnt.exe and Vnt.ini stay"},
                [("refused", "line 10 (shortcut_icon_index=12 ): players get the error box "
                  "\"'12 ' n'est pas une valeur enti\u00e8re correcte.\" and no shortcut: the "
                  "icon's index is a whole number")], VERDICT_NO_SHORTCUT),
            "a box that only the run shows, explained": (
                changed("=FLASHPOINTRESISTANCE.EXE", '="FLASHPOINTRESISTANCE.EXE"'), 1,
                {"error box": "Impossible d'enregistrer le raccourci "},
                [("refused", "line 5 (shortcut_name=[NW] Nordwind): players get the error box "
                  "\"Impossible d'enregistrer le raccourci "),
                 ("refused", 'line 4 (shortcut_exe="FLASHPOINTRESISTANCE.EXE"): shortcut_exe is '
                  "in quotes")], VERDICT_NO_SHORTCUT),
            "advice only": (
                changed("end_del=0", "end_del=true"), 0,
                {"removal": "none: Vnt.exe and Vnt.ini stay"},
                [("advice", "line 8 (end_del=true): end_del is \"true\": only 1, exactly,")],
                "try: the run saved its shortcut as meant, with 1 piece of advice"),
            "a misspelled game file: made by the try, and said so": (
                changed("FLASHPOINTRESISTANCE", "FlashpointResistence"), 0,
                {"target": GAME + "\\FlashpointResistence.EXE",
                 "target file": "made by the try: check that this is the game's own file name"},
                [], "try: the run saved its shortcut as meant"),
            "letters outside ASCII in a comment line only": (
                ("; R\u00e9glages de la communaut\u00e9\r\n" + GOOD).encode("cp1252"), 0, {},
                [], "try: the run saved its shortcut as meant"),
            "a misspelled value name: no row of Windows' own value": (
                changed("reg_sub_key", "reg_subkey"), 1,
                {"registry value read": f"HKEY_LOCAL_MACHINE\\{KEY}, value (default)"},
                [("refused", "line 3 (reg_subkey=MAIN): reg_subkey is no setting's name")],
                refused(1)),
        }
        for label, (data, code, rows, findings, verdict) in cases.items():
            with self.subTest(label):
                tried = self.try_file(data)
                self.assertEqual(tried.code, code, tried.stdout + tried.stderr)
                for row, value in rows.items():
                    shown = tried.rows.get(row, "")
                    self.assertTrue(shown.startswith(value) if row == "error box"
                                    else shown == value, f"{row}: {tried.stdout}")
                self.assertNotIn("value on the machine", tried.rows)
                self.assertEqual(len(tried.findings), len(findings), tried.stdout)
                for (grade, text), (want_grade, start) in zip(tried.findings, findings):
                    self.assertEqual(grade, want_grade, tried.stdout)
                    self.assertTrue(text.startswith(start), f"{start!r}\n{tried.stdout}")
                self.assertEqual(tried.verdict, verdict)

    def test_letters_of_three_scripts_are_shown_as_they_are_under_each_code_page(self):
        text = changed("[NW] Nordwind", "[QS] " + WORDS,
                       changed("Join the Nordwind squad", "Rejoindre " + WORDS))
        for code_page in ("1251", "1252"):
            with self.subTest(code_page=code_page):
                tried = self.try_file(text.encode("utf-8"), "--code-page", code_page)
                self.assertShortcut(tried, {"shortcut on the desktop": f"[QS] {WORDS}.lnk",
                                            "description": "Rejoindre " + WORDS})
                self.assertIn("(UTF-8 without a byte-order mark)", tried.rows["settings file"])
                self.assertEqual(tried.findings, [])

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
                self.assertEqual(tried.findings, [])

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
                self.assertEqual(tried.findings, [])
                self.assertEqual(tried.verdict, "try: the run saved its shortcut as meant")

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


class BothTries(TryCase):
    def test_both_tries_give_the_same_findings_and_verdict(self):
        """The Linux try, and VntTry.exe in the try's lab where the game is installed as the
        try's stand-in is: the same findings, each in its words, and the same exit code."""
        files = [GOOD, changed("reg_open_key", "reg_opne_key"),
                 GOOD + "shortcut_parameters=-connect=198.51.100.7\r\n",
                 changed("end_del=0", "end_del=yes"),
                 GOOD + "shortcut_icon=ofp.ico\r\nshortcut_icon_index=12 \r\n",
                 changed("[NW] Nordwind", "[NW] \u00c9lite").encode("cp1252"), b"\x7fELF\x00"]
        files = [f.encode("ascii") if isinstance(f, str) else f for f in files]
        on_windows = []
        with try_settings.lab_session(BUILD, EXE, "1252") as lab:
            lab.set_value(0x80000002, KEY, "MAIN", GAME)
            lab.make(lab.unix_path(GAME + "\\FLASHPOINTRESISTANCE.EXE"), is_file=True)
            for data in files:
                code, text = lab.trial(data)
                lines = text.splitlines()
                on_windows.append((code, [line for line in lines
                                          if line.startswith(("refused: ", "advice: "))]))
        for data, (code, findings) in zip(files, on_windows):
            with self.subTest(data[:60]):
                tried = self.try_file(data)
                self.assertEqual(code, tried.code, tried.stdout)
                self.assertEqual(findings, [f"{grade}: {text}" for grade, text in tried.findings])


class TheCommand(TryCase):
    """./try.sh, the command the README names: the try's own exit code, nothing of the build
    (it is up to date), no line of make's."""

    def test_each_outcome_ends_with_its_code(self):
        cases = {
            "a shortcut for players": (GOOD, 0, "try: the run saved its shortcut as meant"),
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

    def test_a_build_that_fails_ends_with_2(self):
        # A make that fails as a broken build does, first on the PATH.
        tools = self.temp / "failing-make"
        tools.mkdir(exist_ok=True)
        (tools / "make").write_text("#!/bin/sh\necho 'error: the build broke' >&2\nexit 1\n")
        (tools / "make").chmod(0o755)
        ini = self.temp / "command.ini"
        ini.write_text(GOOD)
        result = subprocess.run(["sh", ROOT / "try.sh", ini.name], cwd=self.temp,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=600,
                                env=dict(os.environ, PATH=f"{tools}:{os.environ['PATH']}"))
        self.assertEqual((result.returncode, result.stdout), (2, ""))
        self.assertIn("error: the build broke", result.stderr)


class Rules(unittest.TestCase):
    """The try's own report, off Wine."""

    def test_only_a_shortcut_saved_by_a_run_that_ended_well_is_as_meant(self):
        no_findings = try_settings.Findings("ANSI", [])
        link = {"Local path": "C:\\Games\\OFP\\GAME.EXE"}
        cases = [
            (try_settings.Run(link=link, link_name="a.lnk"), no_findings, True,
             "the run saved its shortcut as meant"),
            (try_settings.Run(link=link, link_name="a.lnk", exit_code=1), no_findings, False,
             "the program failed after saving its shortcut: players may get none"),
            (try_settings.Run(link=link, link_name="a.lnk", box="Erreur"), no_findings, False,
             "the run showed the error box: players get no shortcut"),
            (try_settings.Run(), no_findings, False, "the run saved no shortcut: players get none"),
            (try_settings.Run(link=link, link_name="a.lnk"),
             try_settings.Findings("ANSI", [{"grade": "refused", "setting": "", "text": "x"}]),
             False, "refused: 1 finding where players get no shortcut, a dead one or not the one "
             "meant"),
        ]
        for run, findings, as_meant, said in cases:
            with self.subTest(said):
                outcome = try_settings.Outcome(run, "", None, findings)
                self.assertEqual(outcome.players_get_it, as_meant)
                self.assertEqual(try_settings.verdict(outcome), said)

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
                outcome = try_settings.Outcome(run, "", None)
                self.assertEqual(try_settings.removal(outcome), said)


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
            "no Vnt.exe": (["--exe", self.temp / "none" / "Vnt.exe"],
                           f"{self.temp / 'none' / 'Vnt.exe'} does not exist: build it first"),
            "a VntTry.exe that does not run": (["--exe", self.broken_programs()],
                                               "VntTry.exe could not read the settings"),
            "no Wine": ([], "wine is not installed", {"PATH": str(self.temp / "no-tools")}),
        }
        for label, (args, message, *env) in cases.items():
            with self.subTest(label):
                tried = self.try_file(GOOD, *args, env=env[0] if env else None)
                self.assertEqual(tried.code, 2, tried.stdout + tried.stderr)
                self.assertIn(message, tried.stderr)
                self.assertEqual(len(tried.stderr.splitlines()), 1, tried.stderr)
                self.assertEqual(tried.stdout, "")

    def broken_programs(self):
        """A Vnt.exe and a VntTry.exe that are no programs: the try's helper fails."""
        folder = self.temp / "broken"
        folder.mkdir(exist_ok=True)
        shutil.copy(EXE, folder / "Vnt.exe")
        (folder / "VntTry.exe").write_bytes(b"MZ no program")
        return folder / "Vnt.exe"


if __name__ == "__main__":
    unittest.main()
