"""A program handed out as a download and double-clicked: names Windows can't use for the
shortcut, starts of one program file while it already runs, and a start from inside its zip."""
import contextlib
import os
import shutil
import subprocess
import time
import unittest
from pathlib import Path

from test_frame_settings import DEFAULT_BYTES
from test_self_removal import GameInstalled
from test_shortcut import LINK, ShortcutCase, settings
from winelab import CAPTION, RUN_TIMEOUT, WINDOW_CLASS, WineTestCase


class ShortcutNames(ShortcutCase):
    def test_names_windows_cannot_use(self):
        # Devices, characters no file name may hold, and names with a path: nothing is saved
        # anywhere, nothing deleted.
        before = sorted(self.wine.prefix.glob("drive_c/**/*.lnk"))
        for name in ("aux", "COM1", "NUL", "CON", "lpt1", "con.txt", "Con .lnk", "a*b", "a?b",
                     "a<b", 'a"b', "a|b", "a\tb", "..\\Start Menu\\Programs\\Startup\\x", "a/b",
                     "C:x"):
            with self.case(name=name):
                folder = self.new_folder("names", settings(shortcut_name=name, end_del="1"))
                box, _ = self.run_failing(folder)
                self.assertErrorBox(box, f"Nom de raccourci incorrect '{name}'")
                self.assertEqual(sorted(self.wine.prefix.glob("drive_c/**/*.lnk")), before)
                self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_names_close_to_a_device_are_files(self):
        for name in ("console", "COM10", "nul_x", "lpt", "Café.con"):
            with self.case(name=name):
                self.run_to_end(self.new_folder("names", settings(shortcut_name=name)))
                self.assertEqual([p.name for p in self.wine.desktop().iterdir()], [name + ".lnk"])


def run_mutex_name(wine, path):
    """The name of the mark a run of the program file at `path` makes: "Local\\Vantrel-" and the
    file's identity, its volume serial and its index as Windows gives them (faulty.exe reads
    them there)."""
    return "Local\\Vantrel-" + file_fact(wine, "identity", path)


def file_fact(wine, fact, path):
    """What faulty.exe reads of the file at `path` (a Windows path): "identity" or "short"."""
    result = wine.wine(wine.tool("faulty.exe"), fact, path, check=True)
    key, _, value = result.stdout.decode("utf-8", "replace").strip().partition("=")
    assert key == fact, result.stdout
    return value


@contextlib.contextmanager
def linked(wine, link, target):
    """The prefix's dosdevices entry `link` ("v:", "unc/server/share") points at the host folder
    `target` while the block runs."""
    path = wine.prefix / "dosdevices" / link
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.is_symlink():
        path.unlink()
    path.symlink_to(os.path.relpath(target, path.parent))
    try:
        yield
    finally:
        path.unlink()
        if link.startswith("unc/"):
            shutil.rmtree(wine.prefix / "dosdevices" / "unc", ignore_errors=True)


class OneRunMark(ShortcutCase):
    def test_the_same_file_by_another_path_ends_at_once(self):
        # While a first run waits behind its box, a start of the same file by another path
        # shows nothing and ends. Under Wine the 8.3 path holds also by the path alone (Wine
        # gives the program its long path); a second drive letter does not.
        folder = self.failing_folder("Mark by any path")
        short = file_fact(self.wine, "short", self.exe_path(folder))
        self.assertNotIn("Mark by any path", short)
        spellings = [("letter case", "c:\\TESTS\\mark BY ANY path\\vnt.EXE"),
                     ("a second drive letter", "V:\\tests\\Mark by any path\\Vnt.exe"),
                     ("the 8.3 path", short)]
        with linked(self.wine, "v:", self.wine.prefix / "drive_c"):
            for what, spelling in spellings:
                with self.subTest(what):
                    self.assert_second_start_ends(self.exe_path(folder), spelling)

    def assert_second_start_ends(self, path, spelling):
        first = self.wine.start_program(path)
        try:
            self.assertEqual(self.wine.probe("msgbox", 60000, "none")["exit"], ["0"])
            second = self.wine.start_program(spelling)
            try:
                self.assertEqual(second.wait(timeout=30), 0)
            except subprocess.TimeoutExpired:
                self.fail("the second start did not end: it took itself for another file")
            finally:
                self.kill_vnt(second)
                # A second box, if one came, is closed with its run.
                self.wine.probe("msgbox", 100, "none")
            self.assertEqual(self.wine.probe("msgbox", 10000, "ok")["count"], ["1"])
            self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 30000)["exit"],
                             ["0"])
            self.assertEqual(first.wait(timeout=RUN_TIMEOUT), 0)
        finally:
            self.kill_vnt(first)
            self.wine.probe("gone", WINDOW_CLASS, CAPTION, 10000)

    def test_a_mark_this_run_may_not_open_counts(self):
        # As when a run started as administrator is under way: its mark exists, with rights this
        # start lacks. The start ends without writing anything.
        folder = self.new_folder()
        with self.helper_running("marker.exe", run_mutex_name(self.wine, self.exe_path(folder)),
                                 120000):
            self.run_to_end(folder)
            self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe"])
        # Once the other run is over, a start runs.
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)


class InsideItsZip(WineTestCase):
    """Vnt.exe double-clicked inside the zip it came in: Windows' zip folder, 7-Zip or WinRAR
    puts it alone into a folder of its own in the user's temporary folder, and runs it there."""

    INSIDE = ("Le programme est lancé depuis une archive : extrayez d'abord tous ses fichiers, "
              "puis lancez Vnt.exe depuis leur dossier.")
    ENVIRONMENT = "HKCU\\Environment"

    def host_path(self, windows_path):
        return self.wine.prefix / "drive_c" / Path(*windows_path[3:].split("\\"))

    def temporary_folder(self):
        """The user's temporary folder as the prefix's programs get it (C:\\users\\NAME\\Temp in
        Wine 8, ...\\AppData\\Local\\Temp in Wine 10), on the host."""
        echoed = self.wine.wine("cmd", "/c", "echo", "%TEMP%", check=True)
        return self.host_path(echoed.stdout.decode("ascii").strip())

    def place(self, folder):
        """Vnt.exe alone in `folder` (on the host), made for the case."""
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copy(self.wine.exe, folder / "Vnt.exe")
        return folder

    def assertStoppedInside(self, folder, exe=None):
        box, _ = self.run_failing(folder, exe=exe)
        self.assertErrorBox(box, self.INSIDE)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe"])

    def test_the_archivers_folders_and_the_same_names_elsewhere(self):
        temporary = self.temporary_folder()
        elsewhere = self.wine.prefix / "drive_c" / "tests"
        cases = [
            # (what, the program's folder, the box shows instead of a first run)
            ("Windows' zip folder", temporary / "Temp1_Vantrel.zip", True),
            ("its newer form", temporary / "0f3c2a1b-8e4d-4c6a-9b7e-5d1f2a3b4c5d_Vantrel.zip.4a1",
             True),
            ("7-Zip", temporary / "7zO8A4C2E1F", True),
            ("WinRAR", temporary / "Rar$EXa1234.5678", True),
            ("a zip that holds a folder", temporary / "Temp2_Vantrel.zip" / "Vantrel", True),
            ("another folder in the temporary folder", temporary / "Vantrel", False),
            ("an archiver's name deeper inside", temporary / "Downloads" / "Temp1_Vantrel.zip",
             False),
            ("Windows' zip folder's name elsewhere", elsewhere / "Temp1_Vantrel.zip", False),
            ("its newer form's name elsewhere",
             elsewhere / "0f3c2a1b-8e4d-4c6a-9b7e-5d1f2a3b4c5d_Vantrel.zip.4a1", False),
            ("7-Zip's name elsewhere", elsewhere / "7zO8A4C2E1F", False),
            ("WinRAR's name elsewhere", elsewhere / "Rar$EXa1234.5678", False),
        ]
        for what, folder, inside in cases:
            with self.case(what):
                self.place(folder)
                if inside:
                    self.assertStoppedInside(folder)
                else:
                    self.run_to_end(folder)
                    self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)
                shutil.rmtree(folder)

    def test_the_temporary_folder_by_another_name(self):
        # The same folder, not the same letters: the temporary folder given in its 8.3 form (a
        # long user name on Windows), and the program started by a second drive letter.
        user = self.wine.user_dir()
        long_temporary = user / "Temporary files of a long name"
        long_temporary.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, long_temporary, ignore_errors=True)
        short = file_fact(self.wine, "short", self.wine.windows_path(long_temporary))
        self.assertNotIn("long name", short)
        before = {name: self.wine.wine("reg", "query", self.ENVIRONMENT, "/v", name, check=True)
                  .stdout.decode("ascii").split("REG_", 1)[1].split(None, 1) for name in ("TEMP", "TMP")}
        for name, (kind, value) in before.items():
            self.addCleanup(self.wine.reg_add, self.ENVIRONMENT, name, "REG_" + kind, value.strip())
            self.wine.reg_add(self.ENVIRONMENT, name, "REG_SZ", short)
        self.assertEqual(self.temporary_folder(), self.host_path(short))

        with self.case("in its 8.3 form"):
            self.assertStoppedInside(self.place(long_temporary / "Temp1_Vantrel.zip"))
        with self.case("a second drive letter"), linked(self.wine, "t:", long_temporary):
            folder = self.place(long_temporary / "7zO8A4C2E1F")
            self.assertStoppedInside(folder, exe="T:\\7zO8A4C2E1F\\Vnt.exe")


class NetworkPath(ShortcutCase):
    def test_started_from_a_network_path(self):
        # Wine 8 gives the program "UNC\\server\\share\\Vnt.exe" as its path: the run goes on, and
        # the removal stays off, as for every network folder.
        share = self.new_folder("share", settings(end_del="1"))
        with linked(self.wine, "unc/vntserver/share", share):
            self.run_to_end(share, exe="\\\\vntserver\\share\\Vnt.exe")
            self.wait_removal_ended()
        self.assertEqual(self.saved()["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")
        self.assertEqual(sorted(p.name for p in share.iterdir()), ["Vnt.exe", "Vnt.ini"])


class DoubleStarts(GameInstalled, ShortcutCase):
    def start_all(self, folder, delays):
        """Starts the folder's Vnt.exe once per delay (seconds after the one before). Each start
        must end by itself with exit code 0, so none waits behind an error box; with end_del=1 a
        start may also find no program of that name any more (Wine's code for that, 53)."""
        processes = []
        for delay in delays:
            time.sleep(delay)
            processes.append(self.wine.start_program(self.exe_path(folder)))
        try:
            codes = [p.wait(timeout=RUN_TIMEOUT) for p in processes]
        finally:
            for process in processes:
                self.kill_vnt(process)
        return codes

    def test_starts_at_once_and_apart(self):
        # Whatever order the starts take: only the settings' shortcut, no box, and with
        # end_del=1 nothing left, not even a default settings file written by a start that
        # came after the first run's removal.
        cases = [("5 at once", [0] * 5), ("3, 0.1 s apart", [0, 0.1, 0.1]),
                 ("3, 0.2 s apart", [0, 0.2, 0.2]), ("3, 0.5 s apart", [0, 0.5, 0.5]),
                 ("3, 0.7 s apart", [0, 0.7, 0.7]), ("3, 1 s apart", [0, 1, 1]),
                 ("5, 0.1 to 1 s apart", [0, 0.1, 0.3, 0.6, 1]),
                 ("5, 0.2 s apart", [0, 0.2, 0.2, 0.2, 0.2])]
        for what, delays in cases:
            for end_del in ("0", "1"):
                with self.case(what, end_del=end_del):
                    ini = settings(shortcut_name="Community", end_del=end_del)
                    folder = self.new_folder("double", ini)
                    codes = self.start_all(folder, delays)
                    self.assertEqual(codes[0], 0)
                    self.assertLessEqual(set(codes), {0, 53} if end_del == "1" else {0})
                    self.wait_removal_ended()
                    self.assertEqual([p.name for p in self.wine.desktop().iterdir()],
                                     ["Community.lnk"])
                    if end_del == "1":
                        self.assertEqual(list(folder.iterdir()), [])
                    else:
                        self.assertEqual((folder / "Vnt.ini").read_bytes(), ini)

    def test_a_start_that_runs_only_after_the_removal(self):
        # Windows has made the second start's process before the first run removed the
        # program, but it runs only once that run has ended: it writes nothing, saves nothing.
        folder = self.new_folder("late", settings(shortcut_name="Community", end_del="1"))
        ready, go = (self.wine.prefix / "drive_c" / name for name in ("late-ready", "late-go"))
        ready.unlink(missing_ok=True)
        go.unlink(missing_ok=True)
        late = self.wine.start_probe("late", self.wine.windows_path(ready),
                                     self.wine.windows_path(go), RUN_TIMEOUT * 1000,
                                     self.exe_path(folder))
        try:
            self.wait_until(ready.exists, "the late start was not made", while_running=late)
            self.run_to_end(folder)
            go.touch()
            self.assertEqual(self.wine.finish_probe(late, timeout=RUN_TIMEOUT)["exit_code"], ["0"])
        finally:
            self.kill_vnt(late)
        self.wait_removal_ended()
        self.assertEqual([p.name for p in self.wine.desktop().iterdir()], ["Community.lnk"])
        self.assertEqual(list(folder.iterdir()), [])

    def test_a_start_while_the_error_box_shows(self):
        folder = self.new_folder(settings=DEFAULT_BYTES.replace(b"shortcut_icon=\r\n",
                                                                b"shortcut_icon=g.ico\r\n")
                                 .replace(b"shortcut_icon_index=", b"shortcut_icon_index=x"))
        first = self.wine.start_program(self.exe_path(folder))
        try:
            self.assertEqual(self.wine.probe("msgbox", 60000, "none")["exit"], ["0"])
            second = self.wine.start_program(self.exe_path(folder))
            self.assertEqual(second.wait(timeout=RUN_TIMEOUT), 0)
            box = self.wine.probe("msgbox", 10000, "ok")
            self.assertErrorBox(box, "'x' n'est pas une valeur entière correcte.")
            window = self.wine.probe("window", WINDOW_CLASS, CAPTION, 30000)
            self.assertEqual(window["exit"], ["0"])
            # A start while the window waits shows nothing more either.
            third = self.wine.start_program(self.exe_path(folder))
            self.assertEqual(third.wait(timeout=RUN_TIMEOUT), 0)
            self.assertEqual(self.wine.probe("msgbox", 1000, "none")["exit"], ["1"])
            self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 10000)["exit"],
                             ["0"])
            self.assertEqual(first.wait(timeout=RUN_TIMEOUT), 0)
            self.assertEqual(self.wine.probe("gone", WINDOW_CLASS, CAPTION, 10000)["exit"], ["0"])
        finally:
            self.kill_vnt(first)
        self.assertNoShortcut()


if __name__ == "__main__":
    unittest.main()
