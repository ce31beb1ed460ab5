"""The saved shortcut opened as a double click opens it, end to end: the program checks the file
it saved before the file takes its name, under Wine's shell and under a stand-in link object that
reads a target back as Windows' shell does (windowslink.dll)."""
import contextlib
import unittest

from test_encodings import EncodingCase, settings_text
from test_shortcut import (ARGUMENTS, GAME_KEY, LINK, SHELL_LINK_CLASS,
                           shell_link_class_restored)
from winelab import poll

# Install folders below C:\ and target names, each with letters of another kind: under code page
# 1252 Wine's shell keeps only the first two in a link's target.
TARGETS = [
    # (what, install folder, target's file name, kept as text by Wine's shell under 1252)
    ("ASCII", "Games\\OFP", "Game.exe", True),
    ("code page 1252", "Jeux\\Élysée", "Café.exe", True),
    ("Cyrillic", "Игры\\OFP", "Игра.exe", False),
    ("CJK", "游戏", "游戏.exe", False),
    ("emoji", "Games 🎮", "🎮.exe", False),
]
# An install folder of 325 characters: no program starts by a longer path than 259 characters.
LONG_FOLDER = "\\".join(["long " + "x" * 60] * 5)
SHELLS = ("Wine's shell", "as Windows' shell")


class DoubleClickCase(EncodingCase):
    def fresh(self):
        super().fresh()
        self.record_file().unlink(missing_ok=True)

    def record_file(self):
        return self.wine.prefix / "drive_c" / "vnt-tools" / "recorded.txt"

    def install(self, folder, file_name, installed=True, stored=None):
        """The install folder C:\\FOLDER in the registry (or the value `stored`, a kind and the
        data), holding the recorder as FILE_NAME, or without such a file where not `installed`;
        the folder's Windows path."""
        self.wine.reg_add(GAME_KEY, "MAIN", *(stored or ("REG_SZ", "C:\\" + folder)))
        recorder = self.wine.prefix / "drive_c" / "vnt-tools" / "recorder.exe"
        game = self.install_game(f"C:\\{folder}\\{file_name}", recorder.read_bytes())
        if not installed:
            game.unlink()
        return "C:\\" + folder

    def recorded(self):
        """How the recorder was started: its record's key=value lines."""
        lines = self.record_file().read_text("utf-8").splitlines()
        return dict(line.split("=", 1) for line in lines)

    def short_name(self, path):
        """The 8.3 name of the recorder at the Windows path `path`, as the system makes it."""
        self.assertEqual(self.wine.wine(path).returncode, 0)
        return self.recorded()["module_short"].rsplit("\\", 1)[1]

    def double_click(self, link=LINK):
        """Opens the shortcut on the desktop as a double click does; what the recorder saw, or
        nothing when it did not start."""
        self.record_file().unlink(missing_ok=True)
        path = self.wine.windows_path(self.wine.desktop() / link)
        self.wine.wine("start", "/wait", path, extra_env=self.code_page("1252"))
        # The shell starts the target through the link's menu, which start cannot wait for.
        return self.recorded() if poll(self.record_file().exists, 30) else None

    @contextlib.contextmanager
    def link_object(self, shell):
        """While the block runs, the shell link class makes Wine's own link object, or the
        stand-in that reads targets back as Windows' shell does. A double click after it opens
        the shortcut through Wine's own."""
        with shell_link_class_restored(self.wine):
            if shell == "as Windows' shell":
                server = SHELL_LINK_CLASS + "\\InprocServer32"
                self.wine.reg_add(server, None, "REG_SZ", self.wine.tool("windowslink.dll"))
                self.wine.reg_add(server, "ThreadingModel", "REG_SZ", "Apartment")
            yield

    def faulty(self, fault=None):
        """The environment of a run under code page 1252 whose stand-in link object has that
        fault (windowslink.c), or none."""
        return dict(self.code_page("1252"), **({"WINDOWSLINK_FAULT": fault} if fault else {}))

    def run_with(self, shell, program, fault=None):
        """Runs Vnt.exe in `program` under code page 1252 to its end with that link object."""
        with self.link_object(shell):
            self.run_to_end(program, extra_env=self.faulty(fault))

    def assertStarted(self, record, target):
        """The recorder was started as the file `target`, in its folder, with the arguments."""
        self.assertIsNotNone(record, "the shortcut started nothing")
        self.assertEqual(record["module"].casefold(), target.casefold())
        self.assertEqual(record["folder"].casefold(), target.rsplit("\\", 1)[0].casefold())
        self.assertTrue(record["command"].endswith(" " + ARGUMENTS), record["command"])

    def assertRefused(self, folder, shell=SHELLS[0]):
        """The run stops with the save's message; no shortcut, both files kept."""
        with self.link_object(shell):
            box, _ = self.run_failing(folder, extra_env=self.code_page("1252"))
        desktop = self.wine.windows_path(self.wine.desktop())
        self.assertErrorBox(box, f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.")
        self.assertNoShortcut()
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])


class SpellingsOfOneFile(DoubleClickCase):
    def test_other_letters_and_the_8_3_name_are_the_same_file(self):
        target = self.install("Games\\OFP", "FlashpointResistance.exe") + "\\FlashpointResistance.exe"
        short = self.short_name(target)
        for shell in SHELLS:
            for exe in ("FLASHPOINTRESISTANCE.EXE", "flashpointresistance.exe", short):
                with self.case(shell=shell, exe=exe):
                    self.install("Games\\OFP", "FlashpointResistance.exe")
                    data = settings_text(shortcut_exe=exe, end_del="1").encode("utf-8")
                    program = self.new_folder("spelling", data)
                    self.run_with(shell, program)
                    self.wait_gone(program / "Vnt.ini", program / "Vnt.exe")
                    self.assertStarted(self.double_click(), target)


class LettersOfEveryKind(DoubleClickCase):
    def test_an_installed_target_starts_from_its_saved_shortcut(self):
        # Where Wine's shell loses letters of the target, the shortcut is saved with the
        # target's short form, which it keeps.
        for shell in SHELLS:
            for what, install_folder, exe, _ in TARGETS:
                with self.case(shell=shell, letters=what):
                    folder = self.install(install_folder, exe)
                    data = settings_text(shortcut_exe=exe, end_del="1").encode("utf-8")
                    program = self.new_folder("letters", data)
                    self.run_with(shell, program)
                    self.wait_gone(program / "Vnt.ini", program / "Vnt.exe")
                    self.assertStarted(self.double_click(), folder + "\\" + exe)

    def test_an_icon_whose_letters_are_lost_is_saved_by_its_short_form(self):
        # A shell that keeps only the ANSI letters of the icon's path, as Wine's does of a
        # target's: the icon beside a Cyrillic target is saved by its short form too.
        folder = self.install("Игры\\OFP", "Игра.exe")
        self.install_game(folder + "\\ofp.ico", b"the icon")
        data = settings_text(shortcut_exe="Игра.exe", shortcut_icon="ofp.ico").encode("utf-8")
        self.run_with(SHELLS[1], self.new_folder("icon", data), fault="ansi-icons")
        self.assertEqual(self.wine.wine(folder + "\\Игра.exe").returncode, 0)
        short_folder = self.recorded()["module_short"].rsplit("\\", 1)[0]
        self.assertNotEqual(short_folder, folder)
        self.assertEqual(self.saved()["Icon location"].casefold(),
                         (short_folder + "\\ofp.ico").casefold())

    def test_a_target_not_installed_keeps_its_text_or_stops_the_run(self):
        for what, install_folder, exe, kept in TARGETS:
            with self.case(letters=what):
                folder = self.install(install_folder, exe, installed=False)
                data = settings_text(shortcut_exe=exe, end_del="1").encode("utf-8")
                program = self.new_folder("letters", data)
                if not kept:
                    self.assertRefused(program)
                    continue
                self.run_to_end(program, extra_env=self.code_page("1252"))
                self.assertEqual(self.saved()["Local path"], folder + "\\" + exe)
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [LINK])


    def test_a_target_longer_than_a_program_is_started_by_stops_the_run(self):
        # Wine's shell would keep its short form, but Wine starts no program whose path is that
        # long, and Windows' shell gives back the long form.
        for shell in SHELLS:
            for installed in (True, False):
                with self.case(shell=shell, installed=installed):
                    self.install(LONG_FOLDER, "Game.exe", installed)
                    data = settings_text(shortcut_exe="Game.exe", end_del="1").encode("utf-8")
                    self.assertRefused(self.new_folder("letters", data), shell)


class AnInstallFolderWithAVariable(DoubleClickCase):
    def test_the_shortcut_starts_the_game(self):
        # The program hands the shell the variable form. Wine's shell takes it as a relative
        # path: the shortcut is saved with the expanded path's short form. Windows' shell keeps
        # the variable form and gives back the expanded path.
        for shell in SHELLS:
            for folder, exe in (("Games\\OFP", "Game.exe"), ("Игры\\OFP", "Игра.exe")):
                with self.case(shell=shell, folder=folder):
                    stored = ("REG_EXPAND_SZ", "%SystemDrive%\\" + folder)
                    target = self.install(folder, exe, stored=stored) + "\\" + exe
                    data = settings_text(shortcut_exe=exe, end_del="1").encode("utf-8")
                    program = self.new_folder("variable", data)
                    self.run_with(shell, program)
                    self.wait_gone(program / "Vnt.ini", program / "Vnt.exe")
                    self.assertStarted(self.double_click(), target)


class TheUsersOwnShortcut(DoubleClickCase):
    def test_a_shortcut_of_that_name_stays_when_the_check_fails(self):
        cases = [
            # (what, install folder, target's file name, installed, other settings, the link
            # object's fault (windowslink.dll) or None for Wine's shell)
            ("a target whose letters are lost", "Игры\\OFP", "Игра.exe", False, {}, None),
            ("arguments cut off", "Games\\OFP", "Game.exe", True,
             dict(shortcut_parameters="a" * 100000), None),
            ("a saved shortcut that cannot be read", "Games\\OFP", "Game.exe", True, {},
             "load-fails"),
        ]
        for what, install_folder, exe, installed, values, fault in cases:
            with self.case(what):
                self.install(install_folder, exe, installed)
                theirs = self.wine.desktop() / LINK
                theirs.write_bytes(b"the user's own shortcut")
                data = settings_text(shortcut_exe=exe, end_del="1", **values).encode("utf-8")
                program = self.new_folder("theirs", data)
                with self.link_object(SHELLS[1] if fault else SHELLS[0]):
                    box, _ = self.run_failing(program, extra_env=self.faulty(fault))
                desktop = self.wine.windows_path(self.wine.desktop())
                self.assertErrorBox(box, f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.")
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [LINK])
                self.assertEqual(theirs.read_bytes(), b"the user's own shortcut")
                self.assertEqual(sorted(p.name for p in program.iterdir()),
                                 ["Vnt.exe", "Vnt.ini"])


if __name__ == "__main__":
    unittest.main()
