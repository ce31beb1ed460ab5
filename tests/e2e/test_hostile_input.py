"""Hostile and unusual input, end to end: huge or binary settings files, odd registry values,
texts longer than the shell takes, and settings files in Notepad's encodings."""
import random
import unittest

from test_shortcut import ARGUMENTS, LINK, ShortcutCase, settings
from test_frame_settings import DEFAULT_BYTES

GAME_KEY_LONG = "HKEY_LOCAL_MACHINE\\Software\\Codemasters\\Operation Flashpoint"
REG_SZ = "1"


def utf16z(text):
    return (text.encode("utf-16-le") + b"\0\0").hex()


class Hostile(ShortcutCase):
    def files_outside_desktop(self):
        """Every file of the prefix's C: drive but the desktop and the test folders."""
        drive = self.wine.prefix / "drive_c"
        skip = (self.wine.desktop(), drive / "tests", drive / "vnt-tools", drive / "import.reg")
        return sorted(str(p) for p in drive.rglob("*")
                      if p.is_file() and not any(p == s or s in p.parents for s in skip))

    def run_unchanged_outside(self, folder):
        before = self.files_outside_desktop()
        self.run_to_end(folder)
        self.assertEqual(self.files_outside_desktop(), before)

    def test_a_ten_megabyte_settings_file(self):
        filler = b"".join(b"filler_%07d=%s\r\n" % (i, b"v" * 40) for i in range(180000))
        # Two keys come after the filler, the others before it.
        head = settings(shortcut_parameters=None, shortcut_description=None)
        tail = b"shortcut_description=After the filler\r\nshortcut_parameters=" + ARGUMENTS.encode()
        folder = self.new_folder(settings=head + filler + tail + b"\r\n")
        self.assertGreater((folder / "Vnt.ini").stat().st_size, 10_000_000)
        self.run_unchanged_outside(folder)
        link = self.saved()
        self.assertEqual(link["Command line arguments"], ARGUMENTS)
        self.assertEqual(link["Description"], "After the filler")
        self.assertEqual(link["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")

    def test_binary_garbage(self):
        generator = random.Random(20261220)
        cases = {
            "no NUL": bytes(generator.randrange(1, 256) for _ in range(1 << 20)),
            "any byte": bytes(generator.randrange(0, 256) for _ in range(1 << 20)),
        }
        for what, garbage in cases.items():
            with self.case(what):
                folder = self.new_folder("garbage", garbage)
                self.run_unchanged_outside(folder)
                # Whatever the garbage held, at most one shortcut, and only on the desktop.
                self.assertLessEqual(len(list(self.wine.desktop().iterdir())), 1)

    def test_a_one_megabyte_line(self):
        folder = self.new_folder(settings=settings(shortcut_description="d" * (1 << 20)))
        self.run_unchanged_outside(folder)
        self.assertTrue((self.wine.desktop() / LINK).is_file())

    def assertSaveRefused(self, folder, link):
        """The run stops with the save's message, and saves and deletes nothing."""
        desktop = self.wine.windows_path(self.wine.desktop())
        box, _ = self.run_failing(folder)
        self.assertErrorBox(box, f"Impossible d'enregistrer le raccourci {desktop}\\{link}.")
        self.assertNoShortcut()
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_an_install_folder_longer_than_the_shell_takes(self):
        # The shell does not keep a target this long (Wine 8's keeps nothing, Wine 10's gives
        # back another file name), and the shortcut would start nothing: the run stops instead.
        for length in (300, 16000, 32764):
            with self.case(length=length):
                self.wine.reg_import(GAME_KEY_LONG, "MAIN", utf16z("C:\\" + "x" * (length - 3)),
                                     REG_SZ)
                self.assertSaveRefused(self.new_folder("regstr", settings(end_del="1")), LINK)

    def test_a_string_without_terminator(self):
        self.wine.reg_import(GAME_KEY_LONG, "MAIN", "C:\\NoNul".encode("utf-16-le").hex(), REG_SZ)
        self.run_to_end(self.new_folder("regstr", DEFAULT_BYTES))
        self.assertEqual(self.saved()["Working directory"], "C:\\NoNul\\")

    def test_registry_values_of_other_types(self):
        cases = [("REG_MULTI_SZ", "7", utf16z("C:\\A") + "0000"), ("REG_BINARY", "3", "c0ffee"),
                 ("REG_QWORD", "b", "0100000000000000")]
        for kind, number, data in cases:
            with self.case(kind):
                self.wine.reg_import(GAME_KEY_LONG, "MAIN", data, number)
                folder = self.new_folder("regtype", settings(end_del="1"))
                box, _ = self.run_failing(folder)
                self.assertErrorBox(box, "Type de données incorrect pour 'MAIN'")
                self.assertNoShortcut()
                self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_texts_longer_than_the_shell_takes(self):
        # A name, a target's file name or arguments too long stop the run before anything is
        # deleted: Wine 8's shell keeps no such target, Wine 10's keeps it cut short, and the
        # file keeps arguments of 100,000 characters cut off, which would start the game with
        # other options.
        cases = [("name", dict(shortcut_name="n" * 300), "n" * 300 + ".lnk"),
                 ("target", dict(shortcut_exe="e" * 5000), LINK),
                 ("arguments", dict(shortcut_parameters="a" * 100000), LINK)]
        for what, values, link in cases:
            with self.case(what):
                folder = self.new_folder("longtexts", settings(end_del="1", **values))
                self.assertSaveRefused(folder, link)

    def test_arguments_the_file_keeps_whole(self):
        arguments = "-mod=" + "a" * 29995  # 30,000 characters
        folder = self.new_folder("longtexts", settings(shortcut_parameters=arguments))
        self.run_unchanged_outside(folder)
        self.assertEqual(self.saved()["Command line arguments"], arguments)


class NotepadEncodings(ShortcutCase):
    def test_one_name_in_every_encoding(self):
        name = "Café Élysée à l'œil"
        text = settings(shortcut_name="{name}").decode("ascii").replace("{name}", name)
        encodings = {
            "ANSI": text.encode("cp1252"),
            "UTF-8": text.encode("utf-8"),
            "UTF-8 with mark": b"\xef\xbb\xbf" + text.encode("utf-8"),
            "UTF-16": b"\xff\xfe" + text.encode("utf-16-le"),
            "UTF-16 big-endian": b"\xfe\xff" + text.encode("utf-16-be"),
        }
        for what, data in encodings.items():
            with self.case(what):
                folder = self.new_folder("notepad", data)
                self.run_to_end(folder)
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [name + ".lnk"])
                self.assertEqual(self.saved(name + ".lnk")["Working directory"], "C:\\Game\\")


if __name__ == "__main__":
    unittest.main()
