"""The install folder from the registry and the shortcut on the desktop, end to end."""
import contextlib
import fnmatch
import re
import shutil
import unittest
from pathlib import Path

from winelab import RUN_TIMEOUT, WineTestCase, read_shortcut
from test_frame_settings import DEFAULT_BYTES

GAME_KEY = "HKLM\\Software\\Codemasters\\Operation Flashpoint"
TEST_KEY = "HKLM\\Software\\VantrelTests"
LINK = "[QS] OFP Server.lnk"
ARGUMENTS = "-connect=192.0.2.10 -port=2302 -sockets -nosplash -nomap -mod=@ECP;@QS;@drovial"
MISSING_KEY = "Software\\Nowhere"
SHELL_LINK_CLASS = "HKLM\\Software\\Classes\\CLSID\\{00021401-0000-0000-C000-000000000046}"
TEST_APPID = "{7E570000-0000-4000-8000-0000000000A1}"


def settings(**values):
    """Settings bytes: the default file with some values replaced (None drops the line)."""
    lines = []
    for line in DEFAULT_BYTES.decode("ascii").split("\r\n")[:-1]:
        name = line.split("=", 1)[0]
        if name in values:
            if values[name] is not None:
                lines.append(f"{name}={values.pop(name)}")
            continue
        lines.append(line)
    lines += [f"{name}={value}" for name, value in values.items() if value is not None]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


@contextlib.contextmanager
def shell_link_class_restored(wine):
    """The block may change or remove the shell link class's registration and its test AppID:
    both are as before once it ends."""
    backup = wine.prefix / "drive_c" / "shelllink.reg"
    wine.wine("reg", "export", SHELL_LINK_CLASS, wine.windows_path(backup), "/y", check=True)
    try:
        yield
    finally:
        wine.reg_delete(SHELL_LINK_CLASS)
        wine.reg_delete("HKLM\\Software\\Classes\\AppID\\" + TEST_APPID)
        wine.wine("reg", "import", wine.windows_path(backup), check=True)


class ShortcutCase(WineTestCase):
    def fresh(self):
        super().fresh()
        self.wine.reg_delete(TEST_KEY)
        self.wine.reg_delete(GAME_KEY)
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", "C:\\Game")

    def install_game(self, target, data=b"the game"):
        """A file at `target`, a Windows path on C:, as an installed game's; removed again when
        the case ends."""
        path = self.wine.prefix / "drive_c" / Path(*target[3:].split("\\"))
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        self.addCleanup(path.unlink, missing_ok=True)
        return path

    def deep_desktop(self):
        """The user's desktop folder, until the case ends, a new one of 251 characters, where
        "A.lnk" fits the link object's 259 and no temporary name does."""
        deep = self.wine.prefix / "drive_c" / "deep"
        self.addCleanup(shutil.rmtree, deep, ignore_errors=True)
        desktop = deep / ("d" * (251 - len("C:\\deep\\")))
        desktop.mkdir(parents=True, exist_ok=True)
        self.assertEqual(len(self.wine.windows_path(desktop)), 251)
        shell_folders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
        self.wine.reg_add(shell_folders, "Desktop", "REG_EXPAND_SZ", self.wine.windows_path(desktop))
        self.addCleanup(self.wine.reg_add, shell_folders, "Desktop", "REG_EXPAND_SZ",
                        "%USERPROFILE%\\Desktop")
        return desktop

    def saved(self, name=LINK):
        path = self.wine.desktop() / name
        self.assertTrue(path.is_file(), f"no shortcut {name}: {list(self.wine.desktop().iterdir())}")
        return read_shortcut(path)

    def assertNoShortcut(self):
        self.assertEqual(list(self.wine.desktop().iterdir()), [])


class DefaultSettings(ShortcutCase):
    def test_default_settings_with_install_folder_c_game(self):
        folder = self.new_folder(settings=DEFAULT_BYTES)
        self.run_to_end(folder)
        link = self.saved()
        self.assertEqual(link["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")
        self.assertEqual(link["Working directory"], "C:\\Game\\")
        self.assertEqual(link["Command line arguments"], ARGUMENTS)
        self.assertEqual(link["Description"], "Launch OFP Game to Quorvel's Squad Server")
        self.assertNotIn("Icon location", link)
        self.assertEqual(link["Icon index"], "0")
        self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [LINK])
        self.assertTrue((folder / "Vnt.exe").exists() and (folder / "Vnt.ini").exists())

    def test_names_in_any_letter_case(self):
        # Each default line is dropped and the name written in other letters at the end.
        self.wine.reg_add(TEST_KEY, "MAIN", "REG_SZ", "D:\\Mixed")
        folder = self.new_folder(settings=settings(
            reg_open_key=None, Reg_Open_Key="Software\\VantrelTests",
            shortcut_exe=None, SHORTCUT_EXE="Mixed.exe",
            shortcut_name=None, Shortcut_Name="Mixed Case",
            shortcut_description=None, SHORTCUT_DESCRIPTION="Upper",
            shortcut_parameters=None, shortcut_Parameters="-mixed",
            shortcut_icon=None, Shortcut_Icon="m.ico",
            shortcut_icon_index=None, SHORTCUT_Icon_Index="3"))
        self.run_to_end(folder)
        link = self.saved("Mixed Case.lnk")
        self.assertEqual(link["Local path"], "D:\\Mixed\\Mixed.exe")
        self.assertEqual(link["Command line arguments"], "-mixed")
        self.assertEqual(link["Description"], "Upper")
        self.assertEqual(link["Icon location"], "D:\\Mixed\\m.ico")
        self.assertEqual(link["Icon index"], "3")

    def test_a_second_run_replaces_the_shortcut(self):
        folder = self.new_folder(settings=DEFAULT_BYTES)
        self.run_to_end(folder)
        (folder / "Vnt.ini").write_bytes(settings(shortcut_description="Second"))
        self.run_to_end(folder)
        self.assertEqual(self.saved()["Description"], "Second")


class Registry(ShortcutCase):
    def test_lookup_cases(self):
        cases = [
            # (what, settings, registry value (kind, name, data) under TEST_KEY, working dir)
            ("small letters", dict(reg_root_key="hkey_local_machine"), None, "C:\\Game\\"),
            ("blank before root", dict(reg_root_key=" HKEY_LOCAL_MACHINE"), None, "\\"),
            ("blank after root", dict(reg_root_key="HKEY_LOCAL_MACHINE "), None, "\\"),
            ("unknown root", dict(reg_root_key="HKLM"), None, "\\"),
            ("missing key", dict(reg_open_key=MISSING_KEY), None, "\\"),
            ("missing value", dict(reg_sub_key="NOPE"), None, "\\"),
            ("leading backslash", dict(reg_open_key="\\Software\\VantrelTests"),
             ("REG_SZ", "MAIN", "D:\\Lead"), "D:\\Lead\\"),
            ("default value", dict(reg_open_key="Software\\VantrelTests", reg_sub_key=""),
             ("REG_SZ", None, "D:\\Default"), "D:\\Default\\"),
            ("current user", dict(reg_root_key="HKEY_CURRENT_USER",
                                  reg_open_key="Software\\VantrelTests"),
             ("REG_SZ", "MAIN", "D:\\User"), "D:\\User\\"),
            ("expand kept", dict(reg_open_key="Software\\VantrelTests"),
             ("REG_EXPAND_SZ", "MAIN", "%SystemRoot%\\Game"), "%SystemRoot%\\Game\\"),
            ("folder with backslash", dict(reg_open_key="Software\\VantrelTests"),
             ("REG_SZ", "MAIN", "D:\\Trail\\"), "D:\\Trail\\\\"),
            ("empty string", dict(reg_open_key="Software\\VantrelTests"),
             ("REG_SZ", "MAIN", ""), "\\"),
        ]
        for what, values, value, working_dir in cases:
            with self.case(what):
                if value:
                    kind, name, data = value
                    root = "HKCU" if values.get("reg_root_key") == "HKEY_CURRENT_USER" else "HKLM"
                    self.wine.reg_add(root + TEST_KEY[4:], name, kind, data)
                missing = values.get("reg_open_key") == MISSING_KEY
                if missing:
                    self.wine.reg_delete("HKLM\\" + MISSING_KEY)
                folder = self.new_folder("registry", settings(**values))
                self.run_to_end(folder)
                link = self.saved()
                self.assertEqual(link["Working directory"], working_dir)
                if missing:  # the key is read, never made
                    self.assertFalse(self.wine.reg_exists("HKLM\\" + MISSING_KEY))
                self.wine.reg_delete("HKCU" + TEST_KEY[4:])

    def test_a_number_stops_the_run(self):
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_DWORD", "5")
        folder = self.new_folder(settings=DEFAULT_BYTES)
        box, _ = self.run_failing(folder)
        self.assertErrorBox(box, "Type de données incorrect pour 'MAIN'")
        self.assertNoShortcut()

    def test_a_long_value_is_read_whole(self):
        # As long as a target the shell takes can be.
        long_dir = "D:\\" + "\\".join(["x" * 50] * 4)
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", long_dir)
        folder = self.new_folder(settings=DEFAULT_BYTES)
        self.run_to_end(folder)
        self.assertEqual(self.saved()["Working directory"], long_dir + "\\")


class Icon(ShortcutCase):
    def test_icon_cases(self):
        exe_dir = "C:\\tests\\icon\\"
        cases = [
            # (what, settings, icon location (None: none set), icon index)
            ("no icon ignores a bad index", dict(shortcut_icon_index="abc"), None, "0"),
            ("install folder", dict(shortcut_icon="game.ico"), "C:\\Game\\game.ico", "0"),
            ("this", dict(shortcut_icon="game.ico", shortcut_icon_path="this"),
             exe_dir + "game.ico", "0"),
            ("This is no keyword", dict(shortcut_icon="D:\\i\\g.ico", shortcut_icon_path="This"),
             "D:\\i\\g.ico", "0"),
            ("decimal", dict(shortcut_icon="g.ico", shortcut_icon_index="12"), "C:\\Game\\g.ico", "12"),
            ("padded", dict(shortcut_icon="g.ico", shortcut_icon_index="  +7"), "C:\\Game\\g.ico", "7"),
            ("hex", dict(shortcut_icon="g.ico", shortcut_icon_index="$1F"), "C:\\Game\\g.ico", "31"),
            ("0x", dict(shortcut_icon="g.ico", shortcut_icon_index="0x10"), "C:\\Game\\g.ico", "16"),
        ]
        for what, values, location, index in cases:
            with self.case(what):
                folder = self.new_folder("icon", settings(**values))
                self.run_to_end(folder)
                link = self.saved()
                self.assertEqual(link.get("Icon location"), location)
                self.assertEqual(link["Icon index"], index)

    def test_an_invalid_index_stops_the_run(self):
        for index in ("1 ", "   ", "2147483648", "-$1", "$10000000000000001"):
            with self.case(index=index):
                folder = self.new_folder("icon", settings(shortcut_icon="g.ico",
                                                          shortcut_icon_index=index))
                box, _ = self.run_failing(folder)
                self.assertErrorBox(box, f"'{index}' n'est pas une valeur entière correcte.")
                self.assertNoShortcut()


class Faults(ShortcutCase):
    def test_shell_link_class_unregistered(self):
        with shell_link_class_restored(self.wine):
            self.wine.reg_delete(SHELL_LINK_CLASS)
            folder = self.new_folder(settings=DEFAULT_BYTES)
            box, _ = self.run_failing(folder)
        # Wine has no system text for REGDB_E_CLASSNOTREG, hence the fallback.
        self.assertErrorBox(box, "Erreur OLE 80040154.")
        self.assertNoShortcut()

    def test_shell_link_server_and_surrogate_missing(self):
        # With its DLL gone, COM tries the class's DLL surrogate, a missing program here: Wine 8
        # returns that CreateProcess error, 0x80070002, whose system text is "File not found."
        # and CR LF. The box shows it trimmed, then its own ".".
        with shell_link_class_restored(self.wine):
            self.wine.reg_add(SHELL_LINK_CLASS + "\\InprocServer32", None, "REG_SZ",
                              "C:\\Nowhere\\shell32.dll")
            self.wine.reg_add(SHELL_LINK_CLASS, "AppID", "REG_SZ", TEST_APPID)
            self.wine.reg_add("HKLM\\Software\\Classes\\AppID\\" + TEST_APPID, "DllSurrogate",
                              "REG_SZ", "C:\\Nowhere\\surrogate.exe")
            folder = self.new_folder(settings=DEFAULT_BYTES)
            box, _ = self.run_failing(folder)
        self.assertErrorBox(box, "File not found.")
        self.assertNoShortcut()

    def test_a_folder_at_the_shortcut_path(self):
        (self.wine.desktop() / LINK).mkdir()
        folder = self.new_folder(settings=settings(end_del="1"))
        box, _ = self.run_failing(folder)
        desktop = self.wine.windows_path(self.wine.desktop())
        self.assertErrorBox(box, f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.")
        self.assertTrue((folder / "Vnt.exe").exists() and (folder / "Vnt.ini").exists())

    def test_no_desktop_folder(self):
        desktop = self.wine.desktop()
        # Back in place, also when the case fails (restore_desktop knows where it went).
        self.addCleanup(self.wine.restore_desktop)
        desktop.rename(desktop.with_name("Desktop-away"))
        folder = self.new_folder(settings=DEFAULT_BYTES)
        box, _ = self.run_failing(folder)
        self.assertErrorBox(box, "Impossible de trouver le dossier du Bureau.")
        self.assertEqual(sorted(self.wine.prefix.glob("drive_c/*.lnk")), [])

    def test_a_desktop_outside_the_ansi_code_page(self):
        folder_name = "Рабочий стол"
        shell_folders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
        target = self.wine.desktop().with_name(folder_name)
        target.mkdir(exist_ok=True)
        self.wine.reg_add(shell_folders, "Desktop", "REG_EXPAND_SZ", self.wine.windows_path(target))
        try:
            folder = self.new_folder(settings=DEFAULT_BYTES)
            self.run_to_end(folder)
            self.assertTrue((target / LINK).is_file(), list(target.iterdir()))
        finally:
            self.wine.reg_add(shell_folders, "Desktop", "REG_EXPAND_SZ",
                              "%USERPROFILE%\\Desktop")
            shutil.rmtree(target)


# The shell's change events (SHCNE_...) and the flags the program gives them.
RENAMED, DELETED, UPDATED = "00000001", "00000004", "00002000"
PATHS_POSTED = "00003005"  # SHCNF_PATHW | SHCNF_FLUSHNOWAIT
NOTIFY = "shell32.SHChangeNotify"
MOVE = "KERNEL32.MoveFileExW"
CYRILLIC_GAMES = "C:\\Игры\\OFP"


def relay_items(args):
    """A relay trace's arguments as (value, text or None) pairs."""
    return re.findall(r'([0-9a-f]{8})(?: L"((?:[^"\\]|\\.)*)")?', args)


class ALivedInDesktop(ShortcutCase):
    """Other programs hold the desktop's files for a moment, or left files behind."""

    def start_faulty(self, folder, fault, number, pid_file=None, go=None):
        from test_self_removal import start_faulty  # it imports this module
        return start_faulty(self.wine, self.exe_path(folder), fault, number, pid_file, go)

    def finish(self, run):
        return self.wine.finish_probe(run, RUN_TIMEOUT + 30).get("exit_code")

    def desktop_names(self):
        return sorted(p.name for p in self.wine.desktop().iterdir())

    def test_the_shortcut_open_in_another_program_is_replaced(self):
        # Explorer reading its icon, the indexer, a sync client: open with every sharing for
        # 1.5 s, which makes the replacing move fail with "access denied" meanwhile.
        folder = self.new_folder(settings=DEFAULT_BYTES)
        self.run_to_end(folder)
        (folder / "Vnt.ini").write_bytes(settings(shortcut_description="Second"))
        with self.holding(self.wine.desktop() / LINK, "read", "rwd", milliseconds=1500):
            self.run_to_end(folder)
        self.assertEqual(self.saved()["Description"], "Second")
        self.assertEqual(self.desktop_names(), [LINK])

    def test_a_scanner_that_opens_each_file_saved(self):
        # faults.dll opens each file saved under a temporary name, for reading with read sharing
        # only, before the program reads it back, and lets go after the time given.
        game = CYRILLIC_GAMES + "\\FLASHPOINTRESISTANCE.EXE"
        desktop = self.wine.windows_path(self.wine.desktop())
        cases = [
            # (what, install folder, the game installed, scanner's milliseconds,
            #  the box shows, what stays on the desktop besides the shortcut)
            ("checked and moved", "C:\\Game", False, 1500, False, []),
            ("saved again with the short forms", CYRILLIC_GAMES, True, 1500, False, []),
            ("the check fails, the file is removed", CYRILLIC_GAMES, False, 1500, True, []),
            ("the check fails, the file is held too long", CYRILLIC_GAMES, False, 6000, True,
             ["Vnt-shortcut-*.tmp"]),
        ]
        for what, install, installed, milliseconds, box, left in cases:
            with self.case(what):
                self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", install)
                installed_game = self.install_game(game)
                if not installed:
                    installed_game.unlink()
                folder = self.new_folder("scanner", DEFAULT_BYTES)
                started = lambda exe: self.start_faulty(folder, "scan", milliseconds)
                if box:
                    shown, _ = self.run_failing(folder, started=started)
                    self.assertErrorBox(shown, f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.")
                    expected = []
                else:
                    self.assertEqual(self.finish(started(None)), ["0"])
                    self.assertEqual(self.saved()["Command line arguments"], ARGUMENTS)
                    expected = [LINK]
                names = self.desktop_names()
                for pattern in left:
                    matching = [n for n in names if fnmatch.fnmatch(n, pattern)]
                    self.assertEqual(len(matching), 1, names)
                    names.remove(matching[0])
                self.assertEqual(names, expected)
                self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", "C:\\Game")

    def test_the_temporary_name_taken(self):
        # Left by a run that was killed: a folder, or a file, under the name the run saves in.
        pid_file, go = (self.wine.prefix / "drive_c" / name for name in ("faulty-pid", "faulty-go"))
        for what in ("folder", "file"):
            with self.case(what):
                pid_file.unlink(missing_ok=True)
                go.unlink(missing_ok=True)
                folder = self.new_folder("taken", DEFAULT_BYTES)
                run = self.start_faulty(folder, "none", 0, pid_file=pid_file, go=go)
                pid = int(self.wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(),
                                          "no process id"))
                taken = self.wine.desktop() / f"Vnt-shortcut-{pid:08X}.tmp"
                if what == "folder":
                    taken.mkdir()
                    (taken / "inside.txt").write_bytes(b"theirs")
                else:
                    taken.write_bytes(b"theirs")
                go.touch()
                self.assertEqual(self.finish(run), ["0"])
                self.assertEqual(self.saved()["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")
                self.assertEqual(self.desktop_names(), sorted([LINK, taken.name]))
                held = taken / "inside.txt" if what == "folder" else taken
                self.assertEqual(held.read_bytes(), b"theirs")

    def test_a_desktop_where_only_the_shortcuts_own_name_fits(self):
        # A desktop of 251 characters: "A.lnk" fits the link object's 259, no temporary name
        # does, so the shortcut is saved straight onto its name. The user's shortcut of that
        # name is set aside first and comes back when the check fails (a target longer than a
        # program can be started by); where the target is saved again in its short form, the
        # second save owns the file the first made.
        desktop = self.deep_desktop()
        shown_desktop = self.wine.windows_path(desktop)
        exe = "FLASHPOINTRESISTANCE.EXE"
        game = CYRILLIC_GAMES + "\\" + exe
        self.install_game(game)
        short = self.wine.wine(self.wine.tool("faulty.exe"), "short", game, check=True)
        short_game = short.stdout.decode("utf-8").strip().removeprefix("short=")
        cannot_save = f"Impossible d'enregistrer le raccourci {shown_desktop}\\A.lnk"
        cases = [
            # (what, install folder, shortcut_exe, the user's own under the name (None, "file" or
            #  "folder"), a scanner's milliseconds on each temporary file (None: no scanner),
            #  the shortcut's target where it is saved)
            ("the check passes", "C:\\Game", exe, "file", None, "C:\\Game\\" + exe),
            ("saved again with the short forms", CYRILLIC_GAMES, exe, "file", None, short_game),
            ("saved again with the short forms, no shortcut before", CYRILLIC_GAMES, exe, None,
             None, short_game),
            ("the check fails", "C:\\Game", "G" * 255, "file", None, None),
            ("a folder under the name", "C:\\Game", exe, "folder", None, None),
            # The user's shortcut, set aside, held by a scanner longer than the program waits.
            ("the user's shortcut held while it is put back", "C:\\Game", "G" * 255, "file", 6000,
             None),
        ]
        for what, install, exe_name, users, scanner, target in cases:
            with self.case(what):
                shutil.rmtree(desktop)
                desktop.mkdir()
                user_file = None
                if users:
                    user_file = desktop / "A.lnk" / "inside.txt" if users == "folder" else desktop / "A.lnk"
                    user_file.parent.mkdir(parents=True, exist_ok=True)
                    user_file.write_bytes(b"the user's own")
                self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", install)
                folder = self.new_folder("deep", settings(shortcut_name="A", shortcut_exe=exe_name))
                started = (lambda exe: self.start_faulty(folder, "scan", scanner)) if scanner else None
                if target:
                    self.run_to_end(folder)
                    self.assertTrue((desktop / "A.lnk").is_file(), list(desktop.iterdir()))
                    self.assertEqual(read_shortcut(desktop / "A.lnk")["Local path"], target)
                    self.assertEqual(sorted(p.name for p in desktop.iterdir()), ["A.lnk"])
                elif scanner:
                    box, _ = self.run_failing(folder, started=started)
                    aside = [p for p in desktop.iterdir() if p.name != "A.lnk"]
                    self.assertEqual([fnmatch.fnmatch(p.name, "Vnt-shortcut-*.tmp") for p in aside],
                                     [True], aside)
                    self.assertErrorBox(box, f"{cannot_save} : l'ancien n'a pas pu reprendre son "
                                        f"nom, il se trouve dans {shown_desktop}\\{aside[0].name}.")
                    self.assertEqual(aside[0].read_bytes(), b"the user's own")
                    # The shortcut just saved keeps the name: the desktop is never without one.
                    self.assertIn("Local path", read_shortcut(desktop / "A.lnk"))
                else:
                    box, _ = self.run_failing(folder)
                    self.assertErrorBox(box, cannot_save + ".")
                    self.assertEqual(user_file.read_bytes(), b"the user's own")
                    self.assertEqual(sorted(p.name for p in desktop.iterdir()), ["A.lnk"])
                self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", "C:\\Game")

    def test_the_shell_is_told(self):
        # Wine's shell shows no desktop, so the calls are read: after the move, a new shortcut
        # as the temporary file renamed; one that replaced another as that one updated, and the
        # temporary file as gone. The paths are the strings the move was given.
        folder = self.new_folder(settings=DEFAULT_BYTES)
        for what, events in (("new", [(RENAMED, "temporary", "shortcut")]),
                             ("replacing", [(DELETED, "temporary", None),
                                            (UPDATED, "shortcut", None)])):
            with self.subTest(what):
                calls = self.relayed_calls(folder, [MOVE, NOTIFY])
                self.assertEqual([f for f, _ in calls], [MOVE] + [NOTIFY] * len(events), calls)
                (temporary, temporary_text), (shortcut, shortcut_text), _ = relay_items(calls[0][1])
                self.assertEqual(shortcut_text, self.wine.windows_path(self.wine.desktop() / LINK)
                                 .replace("\\", "\\\\"))
                self.assertIn("Vnt-shortcut-", temporary_text)
                pointers = {"temporary": temporary, "shortcut": shortcut, None: "00000000"}
                told = [tuple(v for v, _ in relay_items(args)) for _, args in calls[1:]]
                self.assertEqual(told, [(event, PATHS_POSTED, pointers[first], pointers[second])
                                        for event, first, second in events])
                self.assertTrue(self.saved())

if __name__ == "__main__":
    unittest.main()
