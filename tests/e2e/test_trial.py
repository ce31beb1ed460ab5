"""VntTry.exe, the admin's trial on Windows: the real program on a table of settings files, its
report read as a redirected console writes it and as its window shows it, and what it leaves:
the folder of Vnt.ini and the desktop byte for byte as they were, no folder of its own left in
the temporary folder."""
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from test_shortcut import SHELL_LINK_CLASS, shell_link_class_restored
from winelab import RUN_TIMEOUT, WineTestCase, build_dir

GAME_KEY = "HKLM\\Software\\Codemasters\\Operation Flashpoint"
GAME = "C:\\Games\\OFP"
GOOD = ("reg_root_key=HKEY_LOCAL_MACHINE\r\n"
        "reg_open_key=Software\\Codemasters\\Operation Flashpoint\r\nreg_sub_key=MAIN\r\n"
        "shortcut_exe=FLASHPOINTRESISTANCE.EXE\r\nshortcut_name=[NW] Nordwind\r\n"
        "shortcut_description=Join the Nordwind squad\r\n"
        "shortcut_parameters=-connect=203.0.113.25 -port=2302\r\nend_del=0\r\n")
AS_MEANT = "try: players get the shortcut as meant"
NO_SHORTCUT = "try: the run shows the error box: players get no shortcut"


def changed(old, new, text=GOOD):
    assert old in text
    return text.replace(old, new)


def refused(count):
    return (f"try: refused: {count} finding{'s' * (count > 1)} where players get no shortcut, "
            "a dead one or not the one meant")


class Report:
    """The report: its rows by label, its findings (grade, text), its verdict, the exit code."""

    def __init__(self, code, text):
        self.code, self.text = code, text
        lines = text.splitlines()
        self.rows, self.findings = {}, []
        for line in lines[:-1]:
            grade, sep, rest = line.partition(": ")
            if sep and grade in ("refused", "advice"):
                self.findings.append((grade, rest))
            else:
                label, _, value = line.partition("  ")
                self.rows[label] = value.strip()
        self.verdict = lines[-1] if lines else ""


class TrialCase(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        tools = cls.wine.prefix / "drive_c" / "vnt-tools"
        for name in ("VntTry.exe", "tests/e2e/states.exe"):
            shutil.copy(Path(build_dir()) / name, tools / Path(name).name)

    def fresh(self):
        super().fresh()
        self.wine.reg_delete(GAME_KEY)
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", GAME)
        game = self.wine.prefix / "drive_c" / "Games" / "OFP"
        game.mkdir(parents=True, exist_ok=True)
        (game / "FLASHPOINTRESISTANCE.EXE").write_bytes(b"the game")

    def tearDown(self):
        self.wine.reg_delete(GAME_KEY)

    @property
    def trial_exe(self):
        return self.wine.prefix / "drive_c" / "vnt-tools" / "VntTry.exe"

    def snapshot(self, folder):
        """Every file of the folder of Vnt.ini and of the desktop, with its bytes."""
        return {str(p): p.read_bytes() if p.is_file() else None
                for place in (folder, self.wine.desktop()) for p in sorted(place.rglob("*"))}

    def leftovers(self):
        return sorted(p.name for p in self.wine.user_dir().rglob("VntTry-*"))

    def trial(self, settings, name="trial", make=None, extra_env=None):
        """Runs VntTry.exe on C:\\tests\\NAME\\Vnt.ini (holding `settings`; `make` may put
        something else there) with its output redirected; checks that it changed nothing."""
        folder = self.new_folder(name, settings)
        if make:
            make(folder / "Vnt.ini")
        before = self.snapshot(folder)
        with tempfile.TemporaryFile(dir=self.wine.build_dir) as output:
            code = subprocess.run(
                ["wine", self.wine.windows_path(self.trial_exe),
                 self.wine.windows_path(folder) + "\\Vnt.ini"],
                env=dict(self.wine.env, **(extra_env or {})), stdin=subprocess.DEVNULL,
                stdout=output, stderr=subprocess.DEVNULL, cwd=self.wine.prefix / "drive_c",
                timeout=RUN_TIMEOUT).returncode
            output.seek(0)
            text = output.read().decode("utf-8")
        self.assertEqual(self.snapshot(folder), before, "VntTry.exe changed a file")
        self.assertEqual(self.leftovers(), [])
        return Report(code, text)


class TheReport(TrialCase):
    def test_each_file_gets_its_report_and_exit_code(self):
        """label: (settings, what else is done first, exit code, rows, findings (grade, start
        of the text), verdict)."""
        ini = f"{GAME}\\FLASHPOINTRESISTANCE.EXE"
        uninstall = ("reg", "delete", GAME_KEY, "/f")
        cases = {
            "a good file": (
                GOOD, None, 0,
                {"settings file": "C:\\tests\\trial\\Vnt.ini (ANSI, read here in code page 1252)",
                 "registry value": f"{GAME_KEY.replace('HKLM', 'HKEY_LOCAL_MACHINE')}, value MAIN",
                 "install folder": f"{GAME} (in the view of 32-bit programs)",
                 "shortcut": "[NW] Nordwind.lnk (saved in a folder of the try's, never the "
                             "desktop, and read back through this Windows' shell)",
                 "target": ini, "target file": "there, in the install folder",
                 "working folder": GAME + "\\", "arguments": "-connect=203.0.113.25 -port=2302",
                 "description": "Join the Nordwind squad",
                 "icon location": "(the target's own icon)", "icon index": "0",
                 "removal": "none: Vnt.exe and Vnt.ini stay (end_del is not 1)"},
                [], AS_MEANT),
            "a misspelled setting": (
                changed("reg_sub_key", "reg_subkey"), None, 1, {},
                [("refused", "line 3 (reg_subkey=MAIN): reg_subkey is no setting's name")],
                refused(1)),
            "a root the program does not know": (
                changed("=HKEY_LOCAL_MACHINE", "=HKLM"), None, 1,
                {"registry value": "nothing: reg_root_key names no registry root"},
                [("refused", "line 1 (reg_root_key=HKLM): reg_root_key names no registry root")],
                refused(1)),
            "advice only": (
                changed("end_del=0", "end_del=yes"), None, 0, {},
                [("advice", "line 8 (end_del=yes): end_del is \"yes\"")],
                AS_MEANT + ", with 1 piece of advice"),
            "the removal asked for": (
                changed("end_del=0", "end_del=1"), None, 0,
                {"removal": "Vnt.exe and Vnt.ini would be deleted once Vnt.exe has ended"}, [],
                AS_MEANT),
            "an icon index the program refuses": (
                GOOD + "shortcut_icon=ofp.ico\r\nshortcut_icon_index=x\r\n", None, 1,
                {"error box": "'x' n'est pas une valeur enti\u00e8re correcte.",
                 "removal": "none: the run stopped at the box"},
                [("refused", "line 10 (shortcut_icon_index=x): players get the error box")],
                NO_SHORTCUT),
            "the game not installed here": (
                changed("end_del=0", "end_del=1"), uninstall, 0,
                {"install folder": "none: the game is not installed on this PC (no such value, "
                                   "or an empty one, in either view); a player without it gets "
                                   "a shortcut to \\FLASHPOINTRESISTANCE.EXE, which starts "
                                   "nothing",
                 "removal": "none: Vnt.exe and Vnt.ini stay, as the game is not installed on "
                            "this PC"}, [],
                AS_MEANT + " (the game is not installed here: its file was not checked)"),
            "a game file the installed game lacks": (
                changed("FLASHPOINTRESISTANCE", "FlashpointResistence"), None, 1,
                {"target file": "not there on this PC"},
                [("refused", "line 4 (shortcut_exe=FlashpointResistence.EXE): the game is "
                  f"installed here, in {GAME}, but holds no file {GAME}\\FlashpointResistence"
                  ".EXE: players get a shortcut that starts nothing")], refused(1)),
            "a binary file": (
                b"\x7fELF\x01\x02\x00reg_root_key=x", None, 1, {},
                [("refused", "the file holds none of the settings")], refused(1)),
            "a file of 64 MiB": (
                GOOD.encode("ascii") + b";" * ((64 << 20) - len(GOOD)), None, 0, {}, [],
                AS_MEANT),
            "a file of 64 MiB, one line the program never reads": (
                GOOD.encode("ascii") + b"mod=" + b"a" * ((64 << 20) - len(GOOD) - 6) + b"\r\n",
                None, 1, {}, [("refused", "line 9 (mod=aaaaaaaa")], refused(1)),
        }
        for label, (settings, first, code, rows, findings, verdict) in cases.items():
            with self.case(label):
                if first:
                    self.wine.wine(*first)
                report = self.trial(settings.encode("ascii") if isinstance(settings, str)
                                    else settings)
                self.assertEqual(report.code, code, report.text)
                for row, value in rows.items():
                    self.assertEqual(report.rows.get(row), value, report.text)
                self.assertEqual(len(report.findings), len(findings), report.text)
                for (grade, text), (want, start) in zip(report.findings, findings):
                    self.assertEqual(grade, want, report.text)
                    self.assertTrue(text.startswith(start), report.text)
                self.assertEqual(report.verdict, verdict)

    def test_what_it_cannot_try_ends_with_2(self):
        cases = {
            "no settings file": (None, None, "does not exist"),
            "a folder in its place": (None, Path.mkdir, "is not a settings file (a folder?)"),
        }
        for label, (settings, make, says) in cases.items():
            with self.case(label):
                report = self.trial(settings, make=make)
                self.assertEqual(report.code, 2)
                self.assertEqual(report.text,
                                 f"try: C:\\tests\\trial\\Vnt.ini {says}\r\n")

    def test_a_shell_that_keeps_the_disks_spelling_shows_the_form_it_kept(self):
        # The install folder in other letters than the disk's: Windows' shell gives the target
        # back as the disk spells it.
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", GAME.lower())
        with shell_link_class_restored(self.wine):
            server = SHELL_LINK_CLASS + "\\InprocServer32"
            self.wine.reg_add(server, None, "REG_SZ", self.wine.tool("windowslink.dll"))
            self.wine.reg_add(server, "ThreadingModel", "REG_SZ", "Apartment")
            report = self.trial(GOOD.encode("ascii"))
        self.assertEqual(report.code, 0, report.text)
        self.assertEqual(report.rows["target"], f"{GAME}\\FLASHPOINTRESISTANCE.EXE")
        self.assertEqual(report.rows["target as meant"],
                         f"{GAME.lower()}\\FLASHPOINTRESISTANCE.EXE")
        self.assertEqual(report.verdict, AS_MEANT)


class TheWindow(TrialCase):
    def test_double_clicked_it_shows_the_report_in_its_window_until_closed(self):
        console = self.trial(changed("end_del=0", "end_del=yes").encode("ascii"), name="window")
        folder = self.wine.prefix / "drive_c" / "tests" / "window"
        (folder / "VntTry.exe").write_bytes(self.trial_exe.read_bytes())
        title = f"VntTry - {self.wine.windows_path(folder)}\\Vnt.ini"
        for close in ("button", "Esc"):
            with self.case(close):
                before = self.snapshot(folder)
                # As Explorer starts it: a console of its own, which it lets go.
                process = self.wine.start_program("start", "/wait",
                                                  self.wine.windows_path(folder / "VntTry.exe"))
                try:
                    window = self.wine.probe("window", "VntTryReport", title, 30000)
                    self.assertEqual(window["exit"], ["0"], window)
                    children = [c.split("|") for c in window["child"]]
                    self.assertEqual([c[:2] for c in children[1:]],
                                     [["Button", "&Copy"], ["Button", "Close"]])
                    self.assertEqual(children[0][0], "Edit")
                    self.assertEqual(children[0][1].replace("\r\n", "\n"),
                                     console.text.replace("\r\n", "\n"))
                    if close == "button":
                        self.wine.probe("click", "VntTryReport", title, "Close", 10000)
                    else:
                        self.wine.wine(self.wine.tool("states.exe"), "press", "27")
                    self.assertEqual(process.wait(timeout=RUN_TIMEOUT), 0)
                finally:
                    if process.poll() is None:
                        process.kill()
                self.assertEqual(self.snapshot(folder), before)
                self.assertEqual(self.leftovers(), [])


if __name__ == "__main__":
    unittest.main()
