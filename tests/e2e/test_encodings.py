"""Settings files in each of Notepad's encodings, read under ANSI code pages that lack some of
their letters, end to end: the text reaches the shortcut, the registry and the error box as the
file holds it, and no letter is replaced by a look-alike."""
import subprocess
import unittest
from pathlib import Path

from test_shortcut import GAME_KEY, ShortcutCase, settings
from winelab import build_dir

WORDS = "Élite Łódź Дмитрий"  # French, Polish, Russian: no ANSI code page holds all three
NAME = "[QS] " + WORDS
DESCRIPTION = "Rejoindre " + WORDS
ARGUMENTS = f'-name="{WORDS}" -connect=192.0.2.10'
TARGET_FOLDER = WORDS

ENCODINGS = {
    "UTF-8": lambda text: text.encode("utf-8"),
    "UTF-8 with mark": lambda text: b"\xef\xbb\xbf" + text.encode("utf-8"),
    "UTF-16 LE": lambda text: b"\xff\xfe" + text.encode("utf-16-le"),
    "UTF-16 BE": lambda text: b"\xfe\xff" + text.encode("utf-16-be"),
}

# The ANSI code page Wine gives a process comes from its LC_ALL; Unix file names outside ASCII
# need that locale to exist, so it is compiled into the build tree.
CODE_PAGES = {"1251": ("ru_RU", "cp1251", "Дмитрий"), "1252": ("fr_FR", "cp1252", "Élite")}


def settings_text(**values):
    """The default settings as text, with some values replaced by any text."""
    marks = {name: f"@{name}@" for name in values}
    text = settings(**marks).decode("ascii")
    for name, value in values.items():
        text = text.replace(marks[name], value)
    return text


def locale_folder():
    """A folder of compiled locales for LOCPATH, made once in the build tree."""
    folder = Path(build_dir()) / "locales"
    for language, _, _ in CODE_PAGES.values():
        if not (folder / f"{language}.UTF-8").is_dir():
            folder.mkdir(exist_ok=True)
            subprocess.run(["localedef", "-i", language, "-f", "UTF-8",
                            str(folder / f"{language}.UTF-8")], check=True, capture_output=True)
    return folder


class EncodingCase(ShortcutCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.locales = locale_folder()

    def code_page(self, code_page):
        """The environment of a run under that ANSI code page."""
        return {"LC_ALL": CODE_PAGES[code_page][0] + ".UTF-8", "LOCPATH": str(self.locales)}

    def run_in(self, code_page, data):
        """A run under that code page on the settings bytes, which ends by itself."""
        self.run_to_end(self.new_folder("encodings", data), extra_env=self.code_page(code_page))

    def failing_in(self, code_page, data):
        """A run under that code page into a failure: the error box's facts."""
        return self.run_failing(self.new_folder("encodings", data),
                                extra_env=self.code_page(code_page))[0]


class EveryEncodingEveryCodePage(EncodingCase):
    def test_the_shortcut_holds_the_text_of_the_file(self):
        text = settings_text(shortcut_name=NAME, shortcut_description=DESCRIPTION,
                             shortcut_parameters=ARGUMENTS,
                             shortcut_exe=TARGET_FOLDER + "\\game.exe")
        for code_page, (_, ansi, word) in CODE_PAGES.items():
            # An ANSI file holds only what its code page has, and is read in that code page.
            ansi_text = text.replace(WORDS, word)
            cases = [(what, encode(text), WORDS) for what, encode in ENCODINGS.items()]
            cases.append(("ANSI", ansi_text.encode(ansi), word))
            for what, data, words in cases:
                with self.case(code_page=code_page, encoding=what):
                    # Installed: Wine's shell keeps a target outside the code page only by its
                    # short form.
                    self.install_game(f"C:\\Game\\{words}\\game.exe")
                    self.run_in(code_page, data)
                    name = NAME.replace(WORDS, words)
                    self.assertEqual([p.name for p in self.wine.desktop().iterdir()],
                                     [name + ".lnk"])
                    link = self.saved(name + ".lnk")
                    self.assertEqual(link["Description"], DESCRIPTION.replace(WORDS, words))
                    self.assertEqual(link["Command line arguments"],
                                     ARGUMENTS.replace(WORDS, words))
                    self.assertEqual(link["Working directory"], f"C:\\Game\\{words}\\")

    def test_a_target_outside_the_code_page(self):
        # Wine keeps the target itself (its link info and item list) in the ANSI code page
        # only, converted by Wine with look-alikes ("C:\\Game\\Lodz\\Lodz.exe", another file),
        # so the installed game is named by its short form: the target's folder is the working
        # directory, and the same file named as the icon shows its name, both in UTF-16.
        data = settings_text(shortcut_exe="Łódź\\Łódź.exe", shortcut_icon="Łódź\\Łódź.exe")
        for code_page in CODE_PAGES:
            with self.case(code_page=code_page):
                self.install_game("C:\\Game\\Łódź\\Łódź.exe")
                self.run_in(code_page, data.encode("utf-8"))
                link = self.saved()
                self.assertNotIn("Lodz", link["Local path"])
                self.assertEqual(link["Working directory"], "C:\\Game\\Łódź\\")
                self.assertEqual(link["Icon location"], "C:\\Game\\Łódź\\Łódź.exe")

    def test_no_lookalike_characters(self):
        # U+FF3C (full-width reverse solidus) and U+2215 (division slash) are no path
        # separators; "Łódź" has no equivalent in code page 1252.
        data = settings_text(shortcut_name="Łódź ∕ ＼", shortcut_exe="sub＼game.exe",
                             shortcut_parameters="-mod=a∕b", shortcut_icon="i＼g.ico")
        # Wine's shell would keep the target as "C:\\Game\\sub\\game.exe", another file: the
        # installed game is named by its short form.
        self.install_game("C:\\Game\\sub＼game.exe")
        self.run_in("1252", data.encode("utf-8"))
        self.assertEqual([p.name for p in self.wine.desktop().iterdir()], ["Łódź ∕ ＼.lnk"])
        link = self.saved("Łódź ∕ ＼.lnk")
        self.assertNotIn("sub\\", link["Local path"])
        self.assertEqual(link["Working directory"], "C:\\Game\\")
        self.assertEqual(link["Command line arguments"], "-mod=a∕b")
        self.assertEqual(link["Icon location"], "C:\\Game\\i＼g.ico")


class TheRegistryAndTheBox(EncodingCase):
    def test_registry_names_outside_the_code_page(self):
        key = "HKLM\\Software\\Игры Łódź"
        self.addCleanup(self.wine.reg_delete, key)
        self.wine.reg_add(key, "Élite", "REG_SZ", "C:\\Игры\\OFP")
        self.install_game("C:\\Игры\\OFP\\FLASHPOINTRESISTANCE.EXE")
        data = settings_text(reg_open_key="Software\\Игры Łódź", reg_sub_key="Élite")
        for code_page in CODE_PAGES:
            for what, encode in ENCODINGS.items():
                with self.case(code_page=code_page, encoding=what):
                    self.run_in(code_page, encode(data))
                    self.assertEqual(self.saved()["Working directory"], "C:\\Игры\\OFP\\")

    def test_messages_quote_the_setting_as_the_file_holds_it(self):
        key = "HKLM\\Software\\VantrelTests"
        cases = [
            (settings_text(shortcut_icon="g.ico", shortcut_icon_index="Łódź Дмитрий"),
             "'Łódź Дмитрий' n'est pas une valeur entière correcte."),
            (settings_text(shortcut_name="Łódź: Дмитрий"),
             "Nom de raccourci incorrect 'Łódź: Дмитрий'"),
            (settings_text(reg_open_key="Software\\VantrelTests", reg_sub_key="Élite Łódź"),
             "Type de données incorrect pour 'Élite Łódź'"),
        ]
        for code_page in CODE_PAGES:
            for data, message in cases:
                with self.case(code_page=code_page, message=message):
                    self.wine.reg_add(key, "Élite Łódź", "REG_DWORD", "5")
                    box = self.failing_in(code_page, data.encode("utf-8"))
                    self.assertErrorBox(box, message, button=self.ok(code_page))
                    self.assertNoShortcut()

    @staticmethod
    def ok(code_page):
        return "ОК" if code_page == "1251" else "OK"


class DoubleByteCodePage(EncodingCase):
    """Code page 932 (Japanese): an ANSI file of double-byte characters, some with trail bytes
    that are ASCII signs (the second byte of "ソ" is "\\"), is converted in pieces, which must
    not cut a character in two."""

    JAPANESE = {"LC_ALL": "ja_JP.UTF-8"}  # no file name here needs the locale itself

    def test_a_large_ansi_file_in_code_page_932(self):
        description = "ソフトの説明 ゲーム表示"
        # 8 KB without a byte below 0x40, where no piece may end, across the end of the
        # first 64 KB, with an odd count of bytes before that end.
        arguments = "ソ表" * 2000
        text = settings_text(shortcut_description=description, shortcut_parameters=arguments)
        data = text.encode("cp932")
        start = data.index(arguments.encode("cp932"))
        pad = b"|| " + b"-" * (65536 - 3001 - start - 5) + b"\r\n"
        filler = "".join(f"filler_{i}=ソフト表示{i}\r\n" for i in range(20000)).encode("cp932")
        self.assertEqual((pad + data).index(arguments.encode("cp932")), 65536 - 3001)
        self.run_to_end(self.new_folder("encodings", pad + data + filler), extra_env=self.JAPANESE)
        link = self.saved()
        self.assertEqual(link["Description"], description)
        self.assertEqual(link["Command line arguments"], arguments)


class BadInput(EncodingCase):
    """Each fault of the encoding has one outcome, described in the README."""

    def test_faults_of_the_encoding(self):
        before, after = settings_text(shortcut_name="{}").encode("utf-8").split(b"{}")
        utf16 = settings_text(shortcut_description="{}").encode("utf-16-be")
        be_before, be_after = utf16.split("{}".encode("utf-16-be"))
        cases = [
            # Without a mark, a file that is not valid UTF-8 is ANSI: É in code page 1252.
            ("UTF-8 without a mark, invalid", before + b"Caf\xc9 \xc3\xa9" + after,
             "CafÉ Ã©", None),
            # With the mark, each invalid sequence becomes U+FFFD, as Notepad shows it.
            ("UTF-8 with a mark, invalid", b"\xef\xbb\xbf" + before + b"Caf\xc9 \xe2\x82!" + after,
             "Caf\ufffd \ufffd!", None),
            # A lone surrogate becomes U+FFFD.
            ("UTF-16 BE, lone surrogate", b"\xfe\xff" + be_before + b"\xd8\x01\x00x" + be_after,
             "[QS] OFP Server", "\ufffdx"),
            # An odd last byte is half a code unit: U+FFFD, a line of its own here.
            ("UTF-16 LE, odd size", b"\xff\xfe" + settings_text().encode("utf-16-le") + b"x",
             "[QS] OFP Server", "Launch OFP Game to Quorvel's Squad Server"),
        ]
        for what, data, name, description in cases:
            with self.case(what):
                self.run_in("1252", data)
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [name + ".lnk"])
                if description:
                    self.assertEqual(self.saved(name + ".lnk")["Description"], description)

    def test_a_mark_alone_is_an_empty_file(self):
        # No lines: every value is empty, as for a file of no bytes.
        for what, data in [("no bytes", b""), ("UTF-8 mark", b"\xef\xbb\xbf"),
                           ("UTF-16 LE mark", b"\xff\xfe"), ("UTF-16 BE mark", b"\xfe\xff")]:
            with self.case(what):
                self.run_in("1252", data)
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [".lnk"])
                self.assertEqual(self.saved(".lnk")["Working directory"], "\\")


if __name__ == "__main__":
    unittest.main()
