"""The machines people have, end to end: folders and registry values outside the ANSI code page,
paths longer than 260 characters, the registry's 64-bit view, and other ANSI code pages."""
import unittest

from test_frame_settings import DEFAULT_BYTES
from test_self_removal import GameInstalled
from test_shortcut import GAME_KEY, ShortcutCase, settings
from winelab import Wine, WineTestCase, build_dir

CYRILLIC_AND_CHINESE = "Дмитрий 游戏"
GAMES = "C:\\Игры\\OFP"
# A string value with no data at all, and the game's key in the 32-bit view of a 64-bit prefix.
SIZE_0 = "REG_SZ of size 0"
WOW_GAME_KEY = "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Codemasters\\Operation Flashpoint"


class FoldersOutsideTheCodePage(GameInstalled, ShortcutCase):
    def test_a_program_folder_outside_the_code_page(self):
        folder = self.new_folder(CYRILLIC_AND_CHINESE)
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

        (folder / "Vnt.ini").write_bytes(settings(shortcut_icon="game.ico",
                                                  shortcut_icon_path="this", end_del="1"))
        self.run_to_end(folder)
        link = self.saved()
        self.assertEqual(link["Working directory"], "C:\\Game\\")
        self.assertEqual(link["Icon location"], self.wine.windows_path(folder / "game.ico"))
        self.assertFalse((folder / "Vnt.ini").exists())
        self.wait_gone(folder / "Vnt.exe")

    def test_the_box_names_the_folder_as_it_is(self):
        folder = self.failing_folder(CYRILLIC_AND_CHINESE)
        box, _ = self.run_failing(folder)
        path = self.wine.windows_path(folder / "Vnt.ini")
        self.assertErrorBox(box, f"Impossible de créer le fichier {path}.")

    def test_a_lookalike_folder_beside_it_is_left_alone(self):
        # The ANSI code page would make "Lódz" of "Łódź".
        lookalike = self.new_folder("Lódz", b"theirs\r\n")
        folder = self.new_folder("Łódź")
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

        (folder / "Vnt.ini").write_bytes(settings(shortcut_icon="game.ico",
                                                  shortcut_icon_path="this", end_del="1"))
        self.run_to_end(folder)
        self.assertEqual(self.saved()["Icon location"],
                         self.wine.windows_path(folder / "game.ico"))
        self.assertFalse((folder / "Vnt.ini").exists())
        self.wait_gone(folder / "Vnt.exe")
        self.assertEqual((lookalike / "Vnt.ini").read_bytes(), b"theirs\r\n")
        self.assertEqual((lookalike / "Vnt.exe").read_bytes(), self.wine.exe.read_bytes())

    def test_an_install_folder_outside_the_code_page(self):
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", GAMES)
        self.install_game(GAMES + "\\FLASHPOINTRESISTANCE.EXE")
        self.run_to_end(self.new_folder(settings=settings(shortcut_icon="ofp.ico")))
        link = self.saved()
        # Wine keeps the target itself in the ANSI code page only, so it names the game by its
        # short form; the other fields are UTF-16.
        self.assertNotIn("?", link["Local path"])
        self.assertEqual(link["Working directory"], GAMES + "\\")
        self.assertEqual(link["Icon location"], GAMES + "\\ofp.ico")


class LongPaths(GameInstalled, ShortcutCase):
    LONG_NAME = "/".join(["long " + "x" * 60] * 5)

    def long_folder(self):
        folder = self.new_folder(self.LONG_NAME)
        self.assertGreater(len(self.exe_path(folder)), 300)
        return folder

    def test_a_program_path_over_300_characters(self):
        folder = self.long_folder()
        # Wine's CreateProcess refuses such a path; the Unix path starts the program.
        exe = folder / "Vnt.exe"
        self.run_to_end(folder, exe=exe)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

        (folder / "Vnt.ini").write_bytes(settings(end_del="1"))
        self.run_to_end(folder, exe=exe)
        self.assertEqual(self.saved()["Working directory"], "C:\\Game\\")
        # The hidden command runs in the folder's short form: a path this long is none that
        # cmd takes.
        self.wait_removal_ended()
        self.assertEqual(list(folder.iterdir()), [])

    def test_the_files_are_renamed_by_their_long_form(self):
        # Wine renames a long path in either form; Windows only in the "\\?\" form. The
        # program renames its own file and then the settings file for the removal's command.
        folder = self.long_folder()
        (folder / "Vnt.ini").write_bytes(settings(end_del="1"))
        moves = [(function, args)
                 for function, args in self.relayed_calls(folder, ["KERNEL32.MoveFileExW"],
                                                          exe=folder / "Vnt.exe")
                 if "Desktop" not in args]  # the shortcut's move onto its name
        self.wait_removal_ended()
        self.assertEqual(list(folder.iterdir()), [])
        # The trace cuts long strings short: every path the program renames is in that form.
        self.assertEqual(len(moves), 2, moves)
        for _, args in moves:
            self.assertEqual(args.count(r' L"\\\\?\\C:\\tests\\long '), 2, args)

    def test_the_box_names_the_whole_path(self):
        folder = self.failing_folder(self.LONG_NAME)
        box, _ = self.run_failing(folder, exe=folder / "Vnt.exe")
        path = self.wine.windows_path(folder / "Vnt.ini")
        self.assertErrorBox(box, f"Impossible de créer le fichier {path}.")


class AnotherCodePage(ShortcutCase):
    """Wine takes the ANSI code page of a process from its locale: ru_RU gives windows-1251."""

    RUSSIAN = {"LC_ALL": "ru_RU.UTF-8"}

    def test_french_messages_under_windows_1251(self):
        folder = self.failing_folder()
        box, _ = self.run_failing(folder, extra_env=self.RUSSIAN)
        path = self.wine.windows_path(folder / "Vnt.ini")
        # The button speaks the user's language.
        self.assertErrorBox(box, f"Impossible de créer le fichier {path}.", button="ОК")

    def test_a_quoted_setting_under_windows_1251(self):
        text = settings(shortcut_icon="g.ico", shortcut_icon_index="{index}").decode("ascii")
        folder = self.new_folder(settings=text.replace("{index}", "абв").encode("cp1251"))
        box, _ = self.run_failing(folder, extra_env=self.RUSSIAN)
        self.assertErrorBox(box, "'абв' n'est pas une valeur entière correcte.", button="ОК")
        self.assertNoShortcut()

    def test_settings_text_in_windows_1251(self):
        # Not in a file name: without the system's ru_RU locale, Wine can't name files in
        # Cyrillic under this locale.
        text = settings(shortcut_description="{text}").decode("ascii")
        data = text.replace("{text}", "Сервер «Квадрат»").encode("cp1251")
        self.run_to_end(self.new_folder(settings=data), extra_env=self.RUSSIAN)
        self.assertEqual(self.saved()["Description"], "Сервер «Квадрат»")


class RegistryViews(ShortcutCase):
    """A 64-bit Windows: the 32-bit program sees the registry's 32-bit view first."""

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine(build_dir(), name="wineprefix64", arch="win64", from_template=True)
        cls.wine.start()

    def fresh(self):
        WineTestCase.fresh(self)
        self.set_views(None, None)

    def test_the_64_bit_view_when_the_32_bit_view_has_no_value(self):
        cases = [
            # (what, value in the 32-bit view, value in the 64-bit view, working directory)
            ("only the 64-bit view", None, ("REG_SZ", "D:\\Game64"), "D:\\Game64\\"),
            ("only the 32-bit view", ("REG_SZ", "D:\\Game32"), None, "D:\\Game32\\"),
            ("both: the 32-bit view wins", ("REG_SZ", "D:\\Game32"), ("REG_SZ", "D:\\Game64"),
             "D:\\Game32\\"),
            ("an empty value in the 32-bit view is a value", ("REG_SZ", ""),
             ("REG_SZ", "D:\\Game64"), "\\"),
            # `reg add` stores an empty string as a NUL; an import can store no byte at all.
            ("a value of size 0 in the 32-bit view is a value", (SIZE_0, ""),
             ("REG_SZ", "D:\\Game64"), "\\"),
            ("neither", None, None, "\\"),
        ]
        for what, value32, value64, working_dir in cases:
            with self.case(what):
                self.set_views(value32, value64)
                self.run_to_end(self.new_folder("views", DEFAULT_BYTES))
                self.assertEqual(self.saved()["Working directory"], working_dir)

    def test_a_number_in_the_64_bit_view_stops_the_run(self):
        self.set_views(None, ("REG_DWORD", "5"))
        box, _ = self.run_failing(self.new_folder("views", DEFAULT_BYTES))
        self.assertErrorBox(box, "Type de données incorrect pour 'MAIN'")
        self.assertNoShortcut()

    def set_views(self, value32, value64):
        for view, value in (("32", value32), ("64", value64)):
            self.wine.reg_delete(GAME_KEY, view=view)
            if value and value[0] == SIZE_0:
                self.wine.reg_import(WOW_GAME_KEY, "MAIN", "")
            elif value:
                self.wine.reg_add(GAME_KEY, "MAIN", value[0], value[1], view=view)


if __name__ == "__main__":
    unittest.main()
