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

    def install(self, folder, file_name, installed=True):
        """The install folder C:\\FOLDER in the registry, holding the recorder as FILE_NAME, or
        without such a file where not `installed`; the folder's Windows path."""
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", "C:\\" + folder)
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

    def run_with(self, shell, program):
        """Runs Vnt.exe in `program` under code page 1252 to its end with that link object."""
        with self.link_object(shell):
            self.run_to_end(program, extra_env=self.code_page("1252"))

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


class TheUsersOwnShortcut(DoubleClickCase):
    def test_a_shortcut_of_that_name_stays_when_the_check_fails(self):
        cases = [
            # (what, install folder, target's file name, installed, other settings)
            ("a target whose letters are lost", "Игры\\OFP", "Игра.exe", False, {}),
            ("arguments cut off", "Games\\OFP", "Game.exe", True,
             dict(shortcut_parameters="a" * 100000)),
        ]
        for what, install_folder, exe, installed, values in cases:
            with self.case(what):
                self.install(install_folder, exe, installed)
                theirs = self.wine.desktop() / LINK
                theirs.write_bytes(b"the user's own shortcut")
                data = settings_text(shortcut_exe=exe, end_del="1", **values).encode("utf-8")
                program = self.new_folder("theirs", data)
                box, _ = self.run_failing(program, extra_env=self.code_page("1252"))
                desktop = self.wine.windows_path(self.wine.desktop())
                self.assertErrorBox(box, f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.")
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [LINK])
                self.assertEqual(theirs.read_bytes(), b"the user's own shortcut")
                self.assertEqual(sorted(p.name for p in program.iterdir()),
                                 ["Vnt.exe", "Vnt.ini"])


if __name__ == "__main__":
    unittest.main()
