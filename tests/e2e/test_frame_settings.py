"""The program's frame and its settings file, end to end: the real Vnt.exe under Wine."""
import unittest

from winelab import (CAPTION, RUN_TIMEOUT, WINDOW_CLASS, Wine, WineTestCase, build_dir,
                     file_size_limit, has_taskbar_button)

RULE = "=" * 57
DEFAULT_LINES = [
    RULE,
    "|| *Vantrel by Drennic [QS]\t\t\t   ",
    RULE,
    RULE,
    "|| *Get directory by registry key value\t\t   ",
    RULE,
    "reg_root_key=HKEY_LOCAL_MACHINE",
    "reg_open_key=Software\\Codemasters\\Operation Flashpoint",
    "reg_sub_key=MAIN",
    RULE,
    "|| *Shortcut informations \t\t\t\t   ",
    RULE,
    "shortcut_exe=FLASHPOINTRESISTANCE.EXE",
    "shortcut_name=[QS] OFP Server",
    "shortcut_description=Launch OFP Game to Quorvel's Squad Server",
    RULE,
    "|| *Get icon from other file EXE or DLL\t\t   ",
    "|| default: icon file is same as EXE \t\t\t   ",
    "|| default: icon path is the same as EXE\t   \t   ",
    "|| default: icon index is 0 (this require integer value) ",
    RULE,
    "shortcut_icon=",
    "shortcut_icon_path=",
    "shortcut_icon_index=",
    RULE,
    "|| *Shortcut parameters\t\t\t\t   ",
    RULE,
    "shortcut_parameters=-connect=192.0.2.10 -port=2302 -sockets -nosplash -nomap -mod=@ECP;@QS;@drovial",
    RULE,
    '|| *at end delete if "end_del=1" delete Vnt.exe & Vnt.ini',
    RULE,
    "end_del=0",
]
DEFAULT_BYTES = "".join(line + "\r\n" for line in DEFAULT_LINES).encode("ascii")
# Settings that find nothing in the registry and save no shortcut: the run just loads them.
LOAD_ONLY = b"reg_root_key=\r\nshortcut_name=x\r\n"
# The default settings with no registry root: a full run whatever the prefix's registry holds.
NO_REGISTRY = DEFAULT_BYTES.replace(b"reg_root_key=HKEY_LOCAL_MACHINE", b"reg_root_key=")


class FirstRun(WineTestCase):
    def test_writes_the_default_file_and_nothing_else(self):
        folder = self.new_folder()
        # The command line is ignored.
        self.run_to_end(folder, "/end_del=1", "--help")
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])
        self.assertEqual(list(self.wine.desktop().iterdir()), [])

    def test_an_exe_named_otherwise_writes_beside_itself(self):
        folder = self.new_folder()
        (folder / "Vnt.exe").rename(folder / "Setup.v2.exe")
        process = self.wine.start_program(self.wine.windows_path(folder / "Setup.v2.exe"))
        self.assertEqual(process.wait(timeout=90), 0)
        self.assertEqual((folder / "Setup.v2.ini").read_bytes(), DEFAULT_BYTES)


class LaterRun(WineTestCase):
    def test_a_run_with_settings_ends_by_itself(self):
        folder = self.new_folder(settings=LOAD_ONLY)
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), LOAD_ONLY)

    def test_a_file_that_appears_after_the_look_is_loaded_not_replaced(self):
        # Their file appears between the program's look for a settings file and its write of
        # the default one, as an unzip or a sync client may make it.
        folder = self.new_folder()
        theirs = b"reg_root_key=\r\nshortcut_name=Theirs\r\n"
        (folder / "theirs.txt").write_bytes(theirs)
        appeared = self.wine.probe("appear", self.wine.windows_path(folder / "theirs.txt"), 60000,
                                   self.exe_path(folder), timeout=RUN_TIMEOUT)
        self.assertEqual(appeared["exit"], ["0"], appeared)
        self.assertEqual(appeared["exit_code"], ["0"])
        self.assertEqual((folder / "Vnt.ini").read_bytes(), theirs)
        self.assertEqual([p.name for p in self.wine.desktop().iterdir()], ["Theirs.lnk"])

    def test_a_file_that_others_only_read_is_loaded(self):
        folder = self.new_folder(settings=LOAD_ONLY)
        with self.holding(folder / "Vnt.ini", "read", "r"):
            self.run_to_end(folder)


class Failures(WineTestCase):
    def test_a_directory_named_like_the_settings_file(self):
        folder = self.failing_folder()
        box, _ = self.run_failing(folder)
        path = self.wine.windows_path(folder / "Vnt.ini")
        self.assertErrorBox(box, f"Impossible de créer le fichier {path}.")
        self.assertTrue((folder / "Vnt.ini").is_dir())

    def test_a_settings_file_held_open_for_writing(self):
        folder = self.new_folder(settings=LOAD_ONLY)
        with self.holding(folder / "Vnt.ini", "write", "rwd"):
            box, _ = self.run_failing(folder)
        path = self.wine.windows_path(folder / "Vnt.ini")
        self.assertErrorBox(box, f"Impossible d'ouvrir le fichier {path}.")
        self.assertEqual((folder / "Vnt.ini").read_bytes(), LOAD_ONLY)

    def test_a_short_write_leaves_no_truncated_file(self):
        folder = self.new_folder()
        # Files may grow to 512 bytes, as if the disk were full after that.
        box, _ = self.run_failing(folder, preexec=file_size_limit(512))
        self.assertErrorBox(box, "Erreur d'écriture dans le flux.")
        self.assertFalse((folder / "Vnt.ini").exists())
        # The next run, with room again, writes the whole file.
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

    def test_a_window_that_cannot_be_made_ends_the_run(self):
        # The system refuses to make the program's window, as when it has no resources left. A
        # run that shows nothing needs none: it does its job and ends well.
        folder = self.new_folder()
        refused = self.wine.probe("refuse", WINDOW_CLASS, 30000, self.exe_path(folder),
                                  timeout=RUN_TIMEOUT)
        self.assertEqual(refused["exit"], ["0"], "the program did not end: " + str(refused))
        self.assertEqual(refused["exit_code"], ["0"])
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)
        # A run that fails shows its box, then has no window to wait in and ends.
        folder = self.failing_folder("refused-after-the-box")
        watcher = self.wine.start_probe("refuse", WINDOW_CLASS, 60000, self.exe_path(folder))
        try:
            box = self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)
        finally:
            refused = self.wine.finish_probe(watcher, timeout=RUN_TIMEOUT + 30)
        self.assertEqual(box["text"], [f"Impossible de créer le fichier "
                                       f"{self.wine.windows_path(folder / 'Vnt.ini')}."])
        self.assertEqual(refused["exit"], ["0"], "the program did not end: " + str(refused))
        self.assertEqual(refused["exit_code"], ["1"])
        # The run's mark ended with it: the next start runs.
        (folder / "Vnt.ini").rmdir()
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

    def test_a_window_made_without_memory_for_its_button_says_so(self):
        # After the run's box, the system has no memory left for the window's button: the
        # window's creation fails, and faults.dll sends it WM_DESTROY as Windows does. The box
        # that says so waits for the user, and the run ends with it.
        from test_self_removal import start_faulty  # which imports this module
        folder = self.failing_folder()
        run = start_faulty(self.wine, self.exe_path(folder), "unmade", 0)
        try:
            first = self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)
            path = self.wine.windows_path(folder / "Vnt.ini")
            self.assertErrorBox(first, f"Impossible de créer le fichier {path}.")
            box = self.wine.probe("msgbox", 60000, "none", timeout=RUN_TIMEOUT)
            self.assertEqual(box["exit"], ["0"], "no box said so")
            self.assertErrorBox(box, "Mémoire insuffisante.")
            # Still there to be pressed.
            self.assertEqual(self.wine.probe("msgbox", 10000, "ok", timeout=RUN_TIMEOUT)["exit"],
                             ["0"], "the box did not wait for the user")
            self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"], ["1"])
        finally:
            self.kill_vnt(run)

    def test_no_memory_while_the_window_sizes_its_label(self):
        # Every allocation fails while the window is being shown (faults.dll), when it sizes its
        # label to its caption: the window comes all the same, its label sized to its text, and
        # waits for OK; the run then ends well.
        from test_self_removal import start_faulty  # which imports this module
        folder = self.failing_folder()
        box, window = self.run_failing(
            folder, started=lambda exe: start_faulty(self.wine, exe, "measure", 0))
        path = self.wine.windows_path(folder / "Vnt.ini")
        self.assertErrorBox(box, f"Impossible de créer le fichier {path}.")
        label = window["child"][0].split("|")
        self.assertEqual(label[:2], ["Static", "Program created by Drennic [QS]"])
        width = int(label[3].split(",")[2])
        self.assertGreater(width, 100)  # sized to its text, not to "Label1"

    def test_closing_the_window_ends_the_program_too(self):
        folder = self.failing_folder()
        box, _ = self.run_failing(folder, close_with="close")
        self.assertEqual(box["caption"], ["Vantrel"])

    def test_the_message_box_belongs_to_the_program(self):
        folder = self.failing_folder()
        box, window = self.run_failing(folder)
        self.assertEqual(box["pid"], window["pid"])
        self.assertEqual(box["owner_title"], ["Vantrel"])


class Window(WineTestCase):
    def test_layout_font_and_border(self):
        _, window = self.run_failing(self.failing_folder())
        self.assertEqual(window["client"], ["271,91"])
        children = [c.split("|") for c in window["child"]]
        self.assertEqual([(c[0], c[1]) for c in children],
                         [("Static", "Program created by Drennic [QS]"), ("Button", "OK")])
        label, button = children
        left, top, width, height = map(int, label[3].split(","))
        self.assertEqual((left, top), (64, 16))
        self.assertGreater(width, 100)  # sized to its text, not to "Label1"
        self.assertLess(height, 30)
        self.assertEqual(button[3], "96,56,75,25")
        for font in window["font"]:
            _, _, face, height, _, charset = font.split("|")
            self.assertEqual((face, height), ("MS Sans Serif", "-11"), font)
            self.assertEqual(charset, "1")  # DEFAULT_CHARSET
        self.assertEqual(len(window["font"]), 3)
        style = int(window["style"][0], 16)
        WS_CAPTION, WS_SYSMENU, WS_THICKFRAME = 0x00C00000, 0x00080000, 0x00040000
        WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00020000, 0x00010000
        self.assertEqual(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU)
        self.assertEqual(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0)
        self.assertTrue(int(window["exstyle"][0], 16) & 0x1)  # WS_EX_DLGMODALFRAME
        l, t, r, b = map(int, window["rect"][0].split(","))
        screen_w, screen_h = map(int, window["screen"][0].split(","))
        self.assertLessEqual(abs((l + r) - screen_w), 1)
        self.assertLessEqual(abs((t + b) - screen_h), 1)

    def watch_shows(self, folder):
        """Starts the probe, which runs Vnt.exe and counts how often it shows its window."""
        return self.wine.start_probe("shows", WINDOW_CLASS, RUN_TIMEOUT * 1000,
                                     self.exe_path(folder))

    def test_only_a_failing_run_shows_the_window(self):
        first, full = self.new_folder("shows-first"), self.new_folder("shows-full", NO_REGISTRY)
        for what, folder in (("first run", first), ("full run", full)):
            with self.subTest(what):
                shows = self.wine.finish_probe(self.watch_shows(folder), timeout=RUN_TIMEOUT + 30)
                self.assertEqual(shows["exit"], ["0"], shows)
                self.assertEqual(shows["exit_code"], ["0"])
                self.assertEqual(shows["shows"], ["0"])
        self.assertEqual((first / "Vnt.ini").read_bytes(), DEFAULT_BYTES)
        self.assertEqual([p.suffix for p in self.wine.desktop().iterdir()], [".lnk"])

        watcher = self.watch_shows(self.failing_folder())
        try:
            self.assertEqual(self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)["exit"], ["0"])
            self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 30000)["exit"], ["0"])
        finally:
            shows = self.wine.finish_probe(watcher, timeout=RUN_TIMEOUT + 30)
        self.assertEqual(shows["shows"], ["1"])

    def test_one_taskbar_button_while_the_box_and_the_window_wait(self):
        process = self.wine.start_program(self.exe_path(self.failing_folder()))
        try:
            box = self.wine.probe("msgbox", 60000, "none", timeout=RUN_TIMEOUT)
            self.assertEqual(box["exit"], ["0"], "no error box appeared")
            pid = box["pid"][0]
            for waiting, window_class in (("the box", "#32770"), ("the window", WINDOW_CLASS)):
                with self.subTest(waiting):
                    if window_class == WINDOW_CLASS:
                        self.assertEqual(self.wine.probe("msgbox", 10000, "ok")["exit"], ["0"])
                        self.assertEqual(self.wine.probe("window", WINDOW_CLASS, CAPTION, 30000)["exit"], ["0"])
                    windows = self.wine.top_windows(pid)
                    buttons = [w for w in windows if has_taskbar_button(w)]
                    self.assertEqual([(w["title"], w["size"]) for w in buttons], [(CAPTION, (0, 0))],
                                     windows)
                    # The one button's window owns the waiting one; nothing else is seen.
                    shown = [w for w in windows if w["visible"] and w not in buttons]
                    self.assertEqual([(w["cls"], w["owner"]) for w in shown],
                                     [(window_class, buttons[0]["hwnd"])], windows)
            self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 10000)["exit"], ["0"])
            self.assertEqual(process.wait(timeout=RUN_TIMEOUT), 0)
        finally:
            self.kill_vnt(process)


class NoDisplay(WineTestCase):
    """A session whose display driver cannot load (x11 without a display) makes no window; a
    prefix of its own, as such a session stays so until it ends."""

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine(build_dir(), name="nodisplay-prefix", graphics="x11",
                        from_template=True)
        cls.wine.env.pop("DISPLAY", None)
        cls.wine.start()

    def test_a_run_that_shows_nothing_needs_no_display(self):
        folder = self.new_folder(settings=NO_REGISTRY)
        self.run_to_end(folder)
        self.assertEqual([p.name for p in self.wine.desktop().iterdir()], ["[QS] OFP Server.lnk"])
        first = self.new_folder("nodisplay-first")
        self.run_to_end(first)
        self.assertEqual((first / "Vnt.ini").read_bytes(), DEFAULT_BYTES)


if __name__ == "__main__":
    unittest.main()
