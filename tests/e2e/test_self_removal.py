"""Self-removal after a saved shortcut, end to end: whole or not at all, from any folder."""
import contextlib
import shutil
import subprocess
import tempfile
import unittest

from test_shortcut import GAME_KEY, LINK, ShortcutCase, settings
from winelab import CAPTION, RUN_TIMEOUT, WINDOW_CLASS

CMD = "C:\\windows\\system32\\cmd.exe"
CREATE_NO_WINDOW = 0x08000000
CREATE_BREAKAWAY_FROM_JOB = 0x01000000
EXTENDED_STARTUPINFO_PRESENT = 0x00080000
STARTF_USESHOWWINDOW, STARTF_USESTDHANDLES = 0x1, 0x100
SW_HIDE = 0
NEIGHBOUR_EXE = b"the neighbour's program"
NEIGHBOUR_INI = b"the neighbour's settings\r\n"

# Folders whose names cmd would read as its own syntax if they reached its parser, and the
# folder beside each whose files a parsed name would reach (Wine's cmd expands %i, the loop's
# variable, as 1, and %ERRORLEVEL% as 0, even inside an expanded value).
FOLDER_CASES = [
    # (folder name, neighbour folder or None, environment of the run)
    ("%i", "1", None),
    ("Promo 100%inclus", "Promo 1001nclus", None),
    ("%ERRORLEVEL%", "0", None),
    ("%VNTDECOY%", "decoy", {"VNTDECOY": "decoy"}),
    ("a^b&c(d)", None, None),
    ("Дмитрий", None, None),
    # C:\tests\ (9), the name, "\" and the 24 characters of the renamed file: 259 characters,
    # the longest path cmd takes; one more, and the command runs in the folder's short form.
    ("f" * 225, None, None),
    ("g" * 226, None, None),
    ("Long folder " + "x" * 238, None, None),  # 250 characters
    ("!VNT_REMOVE_PATH!", None, None),  # last: it made Wine's cmd hang for minutes
]


class GameInstalled:
    """For a ShortcutCase whose runs the removal must reach: the shortcut's target, in the install
    folder C:\\Game, is a file."""

    def fresh(self):
        super().fresh()
        self.install_game("C:\\Game\\FLASHPOINTRESISTANCE.EXE")


class SelfRemoval(GameInstalled, ShortcutCase):
    def assertFiles(self, folder, names):
        self.assertEqual(sorted(p.name for p in folder.iterdir()), sorted(names))

    def assertBothKept(self, folder, ini=None):
        """The shortcut saved, and both files under their own names with their bytes."""
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, ["Vnt.exe", "Vnt.ini"])
        self.assertEqual((folder / "Vnt.exe").read_bytes(), self.wine.exe.read_bytes())
        self.assertEqual((folder / "Vnt.ini").read_bytes(), ini or settings(end_del="1"))

    def run_removal(self, folder, **kwargs):
        """Runs Vnt.exe to its end and waits until the hidden command it started, if any, ended."""
        self.run_to_end(folder, **kwargs)
        self.wait_removal_ended()

    def test_a_good_run_removes_settings_and_program(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        self.run_removal(folder)
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, [])

    def test_other_values_delete_nothing(self):
        folders = []
        for value in ("1 ", " 1", "01", "", "true"):
            folder = self.new_folder(f"keep{len(folders)}", settings(end_del=value))
            self.run_to_end(folder)
            folders.append(folder)
        self.wait_removal_ended()
        for folder in folders:
            self.assertFiles(folder, ["Vnt.exe", "Vnt.ini"])

    def test_a_failed_run_and_a_first_run_delete_nothing(self):
        self.wine.reg_add("HKLM\\Software\\Codemasters\\Operation Flashpoint", "MAIN",
                          "REG_DWORD", "1")
        failed = self.new_folder("failed", settings(end_del="1"))
        self.run_failing(failed)
        first = self.new_folder("first")
        self.run_to_end(first)
        self.wait_removal_ended()
        self.assertFiles(failed, ["Vnt.exe", "Vnt.ini"])
        self.assertFiles(first, ["Vnt.exe", "Vnt.ini"])

    def run_with_program_held(self, folder, released):
        """Runs Vnt.exe while another program reads it without delete sharing: let go 1 s
        after the program was first refused its rename (`released`), or held all along."""
        tried = self.wine.prefix / "drive_c" / "rename-tried"
        tried.unlink(missing_ok=True)
        held = dict(milliseconds=1000, released_by=tried) if released else {}
        with self.holding(folder / "Vnt.exe", "read", "r", **held) as holder:
            run = self.wine.start_probe("tries", self.wine.windows_path(tried),
                                        RUN_TIMEOUT * 1000, self.exe_path(folder))
            self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT + 30)["exit_code"], ["0"])
            self.assertTrue(tried.exists(), "the program was never refused its rename")
            if released:
                self.assertEqual(holder.wait(timeout=60), 0)
            else:
                self.assertFiles(folder, ["Vnt.exe", "Vnt.ini"])
        self.wait_removal_ended()
        self.assertTrue((self.wine.desktop() / LINK).is_file())

    def test_a_program_file_held_a_moment_is_waited_for(self):
        # The program waits up to 3 s for another program to let go of its file.
        folder = self.new_folder(settings=settings(end_del="1"))
        self.run_with_program_held(folder, released=True)
        self.assertFiles(folder, [])

    def test_a_program_file_held_past_the_patience_keeps_both_files(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        self.run_with_program_held(folder, released=False)
        self.assertBothKept(folder)

    def test_a_settings_file_held_open_keeps_both_files(self):
        # Another program reads Vnt.ini without delete sharing: the program's removal, already
        # arranged, is called off. A read-only Vnt.ini is read-only again.
        for read_only in (False, True):
            with self.case(read_only=read_only):
                folder = self.new_folder("held_settings", settings(end_del="1"))
                if read_only:
                    self.attrib("+r", folder / "Vnt.ini")
                with self.holding(folder / "Vnt.ini", "read", "r"):
                    self.run_removal(folder)
                self.assertBothKept(folder)
                self.assertEqual("R" in self.attributes(folder / "Vnt.ini"), read_only)

    def test_a_folder_too_long_even_in_its_short_form_keeps_both_files(self):
        # 30 levels of 15 characters: the short form has 30 of 8 characters, still too long.
        folder = self.new_folder("/".join(f"folder-level-{n:02}" for n in range(30)),
                                 settings(end_del="1"))
        self.run_removal(folder, exe=folder / "Vnt.exe")
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, ["Vnt.exe", "Vnt.ini"])

    def test_folder_names_reach_no_parser(self):
        for name, neighbour, env in FOLDER_CASES:
            with self.case(name=name[:40], length=len(name)):
                if neighbour:
                    other = self.new_folder(neighbour)
                    (other / "Vnt.exe").write_bytes(NEIGHBOUR_EXE)
                    (other / "Vnt.ini").write_bytes(NEIGHBOUR_INI)
                folder = self.new_folder(name, settings(end_del="1"))
                # Wine's CreateProcess refuses a program path over 260 characters.
                exe = folder / "Vnt.exe" if len(self.exe_path(folder)) > 259 else None
                self.run_removal(folder, extra_env=env, exe=exe)
                if neighbour:
                    self.assertFiles(other, ["Vnt.exe", "Vnt.ini"])
                    self.assertEqual((other / "Vnt.exe").read_bytes(), NEIGHBOUR_EXE)
                    self.assertEqual((other / "Vnt.ini").read_bytes(), NEIGHBOUR_INI)
                self.assertTrue((self.wine.desktop() / LINK).is_file())
                self.assertFiles(folder, [])

    def test_read_only_files_are_removed_and_only_they(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        (folder / "readme.txt").write_bytes(b"kept")
        for name in ("Vnt.exe", "Vnt.ini", "readme.txt"):
            self.attrib("+r", folder / name)
        self.assertIn("R", self.attributes(folder / "Vnt.ini"))
        self.run_removal(folder)
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, ["readme.txt"])
        self.assertIn("R", self.attributes(folder / "readme.txt"))

    def test_no_command_interpreter_keeps_both_files(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        with self.system_program_away("cmd.exe"):
            self.run_removal(folder)  # exit code 0: no error box waits
        self.assertBothKept(folder)

    def test_the_start_of_the_command(self):
        # As the probe saw the program start it: a hidden command in the program's folder that
        # names only the file, so no folder text ever reaches the interpreter's parser.
        folder = self.new_folder("Traced %i & (x)", settings(end_del="1"))
        start = self.wine.probe("starts", RUN_TIMEOUT * 1000, self.exe_path(folder),
                                timeout=RUN_TIMEOUT + 30)
        self.assertEqual(start["exit_code"], ["0"])
        self.wait_removal_ended()
        self.assertFiles(folder, [])
        self.assertEqual(start["start_count"], ["1"])
        self.assertEqual(start["start_application"], [CMD])
        command = start["start_command"][0]
        # /D: no AutoRun command of the registry runs first.
        self.assertRegex(command, r"^cmd /D /E:ON /V:OFF ")
        self.assertRegex(command, r"\bVnt-removal-[0-9A-F]{8}\.tmp\b")
        for folder_text in ("Traced", "tests", "%i &", "(x)"):
            self.assertNotIn(folder_text, command)
        self.assertEqual(start["start_folder"], [self.wine.windows_path(folder) + "\\"])
        # Out of the program's job where that is allowed, with the list of the handles it
        # inherits (Wine has both).
        self.assertEqual(int(start["start_creation"][0], 16),
                         CREATE_NO_WINDOW | CREATE_BREAKAWAY_FROM_JOB | EXTENDED_STARTUPINFO_PRESENT)
        startup_flags = int(start["start_startup_flags"][0], 16)
        self.assertTrue(startup_flags & STARTF_USESHOWWINDOW, hex(startup_flags))
        self.assertEqual(start["start_show"], [str(SW_HIDE)])
        # Handles are inherited (those of the list: the read end of the pipe that ends with the
        # program, the write end of the one the command tells it waits on); the environment is
        # the program's.
        self.assertTrue(startup_flags & STARTF_USESTDHANDLES, hex(startup_flags))
        self.assertEqual((start["start_inherit"], start["start_environment"]), (["1"], ["0"]))

    def test_no_install_folder_keeps_both_files(self):
        # The community's pair run before the game is installed: the shortcut to
        # \FLASHPOINTRESISTANCE.EXE is saved, and the program stays to make a working one later.
        for what, install in (("no value", None), ("an empty value", "")):
            with self.case(what):
                self.wine.reg_delete(GAME_KEY)
                if install is not None:
                    self.wine.reg_add(GAME_KEY, "MAIN", "REG_SZ", install)
                folder = self.new_folder("not_installed", settings(end_del="1"))
                self.run_removal(folder)
                # "\FLASHPOINTRESISTANCE.EXE", which Wine's shell stores on the current drive.
                self.assertEqual(self.saved()["Local path"], "C:\\FLASHPOINTRESISTANCE.EXE")
                self.assertBothKept(folder)

    def test_a_file_left_with_the_first_name(self):
        # An earlier run of the same process id left its renamed program: the run takes the
        # next name, and the file left stays as it was.
        folder = self.new_folder(settings=settings(end_del="1"))
        pid_file, go = (self.wine.prefix / "drive_c" / name for name in ("faulty-pid", "faulty-go"))
        pid_file.unlink(missing_ok=True)
        go.unlink(missing_ok=True)
        run = self.start_faulty(folder, "none", 0, pid_file=pid_file, go=go)
        try:
            self.wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(),
                            "the program was not started", while_running=run)
            left = folder / f"Vnt-removal-{int(pid_file.read_text()):08X}.tmp"
            left.write_bytes(b"left from before")
            go.touch()
            self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"], ["0"])
        finally:
            self.kill_vnt(run)
        self.wait_removal_ended()
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, [left.name])
        self.assertEqual(left.read_bytes(), b"left from before")

    def test_a_settings_file_that_the_system_keeps(self):
        # A file the Unix side will neither unlink nor rename (an immutable one; Wine's
        # DeleteFile reports success for it): its rename for the command fails, and the
        # program's removal is called off.
        folder = self.new_folder(settings=settings(end_del="1"))
        ini = folder / "Vnt.ini"
        if subprocess.run(["chattr", "+i", str(ini)], capture_output=True).returncode != 0:
            self.skipTest("chattr +i needs root (CAP_LINUX_IMMUTABLE) and a file system that has it")
        try:
            self.run_removal(folder)
            self.assertBothKept(folder)
        finally:
            subprocess.run(["chattr", "-i", str(ini)], check=True)

    def test_a_scanner_holds_the_renamed_program_a_moment_while_the_removal_is_called_off(self):
        # The settings file is held, so the removal is called off; the renamed program is held a
        # while too, as a scanner does with a file just renamed. It gets its name back once let
        # go.
        folder = self.new_folder(settings=settings(end_del="1"))
        with self.holding(folder / "Vnt.ini", "read", "r"):
            self.assertEqual(self.run_faulty(folder, "hold", 1500), "0")
        self.wait_removal_ended()
        self.assertBothKept(folder)

    def test_a_scanner_holds_the_renamed_program_past_the_patience(self):
        # Held past the program's patience, the renamed program stays so, and a box says where.
        folder = self.new_folder(settings=settings(end_del="1"))
        with self.holding(folder / "Vnt.ini", "read", "r"):
            run = self.start_faulty(folder, "hold", 20000)
            try:
                box = self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)
                self.assertEqual(box["exit"], ["0"], "no error box appeared")
                self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 30000)["exit"],
                                 ["0"])
                self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"], ["0"])
            finally:
                self.kill_vnt(run)
        self.wait_removal_ended()
        left = [p.name for p in folder.iterdir() if p.name != "Vnt.ini"]
        self.assertEqual(len(left), 1, left)
        self.assertRegex(left[0], r"^Vnt-removal-[0-9A-F]{8}\.tmp$")
        self.assertEqual((folder / left[0]).read_bytes(), self.wine.exe.read_bytes())
        self.assertEqual(box["count"], ["1"])
        self.assertEqual(box["text"], ["Le programme n'a pas pu reprendre son nom : il se trouve "
                                       f"dans {self.wine.windows_path(folder)}\\{left[0]}."])

    def test_without_ping_no_try_comes_before_the_programs_end(self):
        # ping.exe missing (or blocked): the command's tries are not spaced, yet they wait for
        # the program's end, here 5 s after the command was started.
        cases = [("at once", None), ("5 s after the command starts", ("late", 5000))]
        with self.system_program_away("ping.exe"):
            for what, fault in cases:
                with self.case(what):
                    folder = self.new_folder("no_ping", settings(end_del="1"))
                    if fault:
                        self.assertEqual(self.run_faulty(folder, *fault), "0")
                    else:
                        self.run_to_end(folder)
                    self.wait_removal_ended()
                    self.assertTrue((self.wine.desktop() / LINK).is_file())
                    self.assertFiles(folder, [])

    def test_the_tries_are_spaced_with_or_without_ping(self):
        # A scanner opens the renamed program while it still runs and lets go 8 s later, after
        # the program's end: the tries must last long enough to delete it, also where ping
        # can't run (then the command counts between its tries).
        for what, away in (("with ping", None), ("without ping", "ping.exe")):
            with self.case(what), self.system_program_away(away):
                folder = self.new_folder("held_after_end", settings(end_del="1"))
                run = self.start_faulty(folder, "late", 6000)
                try:
                    renamed, = self.wait_until(
                        lambda: len(found := list(folder.glob("Vnt-removal-*.tmp"))) == 1 and found,
                        "the program was not renamed", while_running=run)
                    with self.holding(renamed, "read", "r", milliseconds=8000) as holder:
                        self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"],
                                         ["0"])
                        self.assertTrue(renamed.exists(), "deleted while held")
                        holder.wait(timeout=60)
                finally:
                    self.kill_vnt(run)
                self.wait_removal_ended()
                self.assertTrue((self.wine.desktop() / LINK).is_file())
                self.assertFiles(folder, [])

    def test_a_program_file_held_past_the_tries_keeps_the_settings_beside_it(self):
        # A scanner opens the renamed program while it still runs and holds it past all the
        # command's tries: the settings file is deleted only once the program's file is gone, so
        # both stay under their removal names, with their bytes.
        folder = self.new_folder(settings=settings(end_del="1"))
        run = self.start_faulty(folder, "late", 3000)
        try:
            renamed, = self.wait_until(
                lambda: len(found := list(folder.glob("Vnt-removal-*.tmp"))) == 1 and found,
                "the program was not renamed", while_running=run)
            with self.holding(renamed, "read", "r", milliseconds=60000):
                self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"], ["0"])
                self.wait_removal_ended()
        finally:
            self.kill_vnt(run)
        self.assertFiles(folder, [renamed.name, renamed.stem + ".ini"])
        self.assertEqual(renamed.read_bytes(), self.wine.exe.read_bytes())
        self.assertEqual(renamed.with_suffix(".ini").read_bytes(), settings(end_del="1"))

    def test_a_folder_without_the_target_keeps_both_files(self):
        # An uninstaller left the key and the folder, or the edition's program has another
        # name: the shortcut is saved as for a missing folder, and both files stay to make a
        # working one once the game is there.
        target = self.wine.prefix / "drive_c" / "Game" / "FLASHPOINTRESISTANCE.EXE"
        target.unlink()
        self.assertTrue(target.parent.is_dir())
        folder = self.new_folder(settings=settings(end_del="1"))
        self.run_removal(folder)  # exit code 0: no box waits
        self.assertEqual(self.saved()["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")
        self.assertBothKept(folder)

    def test_a_command_that_does_not_wait_keeps_both_files(self):
        # The interpreter starts, then ends at once (security software, a launcher's job), says
        # a policy disabled it and waits for a key, or is stopped right after it showed that it
        # runs: it never waits for the program's end, so nothing is deleted and the program has
        # its name back.
        for standin in ("exit", "notice", "mark"):
            with self.case(standin), self.interpreter_replaced() as env:
                folder = self.new_folder("not_waiting", settings(end_del="1"))
                self.run_removal(folder, extra_env=dict(env, VNT_STANDIN=standin))
                self.assertBothKept(folder)

    def test_the_interpreter_as_windows_starts_it(self):
        # An interpreter that ends at once without a standard error that survives each
        # redirection (Windows' may not restore a null one), started at once and 6 s late, as
        # when a scanner holds it at its start: the program waits up to 10 s for it to show that
        # it runs, and both files go.
        for standin in ("deletes", "slow"):
            with self.case(standin), self.interpreter_replaced() as env:
                folder = self.new_folder("as_windows", settings(end_del="1"))
                self.run_removal(folder, extra_env=dict(env, VNT_STANDIN=standin))
                self.assertTrue((self.wine.desktop() / LINK).is_file())
                self.assertFiles(folder, [])

    def test_a_start_as_windows_makes_it(self):
        # CreateProcessW as Windows answers (faults.c "windows"): an extended start needs its
        # own size, and the command inherits only the handles of its list. Its output reaches
        # the program, so both files go; a launcher's pipe is not among them, so the launcher
        # sees its output end with the program, although the command lives on until then.
        folder = self.new_folder(settings=settings(end_del="1"))
        facts = self.run_launched(folder, "deletes", "-", fault="windows")
        self.assertEqual((facts["exit_code"], facts["output_end"]), (["0"], ["1"]))
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, [])

    def test_a_program_ended_as_it_starts_the_command(self):
        # Ended (Task Manager, a launcher) right after it started the command: the command runs
        # on by itself, nothing is left running, and it deletes the program's file; the settings
        # file, not yet renamed for it, stays as it was.
        folder = self.new_folder(settings=settings(end_del="1"))
        self.assertEqual(self.run_faulty(folder, "killed", 0), "1")
        self.wait_removal_ended()
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, ["Vnt.ini"])
        self.assertEqual((folder / "Vnt.ini").read_bytes(), settings(end_del="1"))

    def test_a_command_stopped_after_the_programs_end_leaves_the_settings(self):
        # Stopped once the program has ended, before it deleted anything or between the
        # program's file and the settings file: the settings are still there, under the name
        # beside the program's.
        for standin, left in (("stopped", (".tmp", ".ini")), ("program", (".ini",))):
            with self.case(standin), self.interpreter_replaced() as env:
                folder = self.new_folder("stopped", settings(end_del="1"))
                self.run_removal(folder, extra_env=dict(env, VNT_STANDIN=standin))
                self.assertTrue((self.wine.desktop() / LINK).is_file())
                names = sorted(p.name for p in folder.iterdir())
                self.assertEqual([n[-4:] for n in names], sorted(left), names)
                for name in names:
                    self.assertRegex(name, r"^Vnt-removal-[0-9A-F]{8}\.(tmp|ini)$")
                    expected = self.wine.exe if name.endswith(".tmp") else None
                    self.assertEqual((folder / name).read_bytes(),
                                     expected.read_bytes() if expected else settings(end_del="1"))
                if len(names) == 2:
                    self.assertEqual(names[0][:-4], names[1][:-4])

    def test_a_launcher_sees_the_end_of_the_output_when_the_program_ends(self):
        # A launcher gives the program a pipe as its output and waits for its end: the command,
        # which lives on after the program, holds none of the program's handles.
        folder = self.new_folder(settings=settings(end_del="1"))
        facts = self.run_launched(folder, "stopped", "-")
        self.assertEqual(facts["exit_code"], ["0"])
        self.assertEqual(facts["output_end"], ["1"])
        self.assertEqual(len(list(folder.glob("Vnt-removal-*.ini"))), 1)  # the command took over

    def test_a_launchers_job(self):
        # The launcher runs the program in a job. Where the job lets processes leave it, the
        # command does and goes on once the job has ended its processes (here it deletes the
        # program's file); where the job lets none leave but leaves them running when it
        # closes, the command starts in it and goes on the same; where it lets none leave and
        # ends them, the command would end with it: both files stay, and nothing is said. The
        # program reads the job's limits as Windows gives them (faults.c "windows").
        for job, left in (("job-breakaway", [".ini"]), ("job-outlive", [".ini"]), ("job", None)):
            with self.case(job):
                folder = self.new_folder("in_a_job", settings(end_del="1"))
                facts = self.run_launched(folder, "program", job, fault="windows")
                self.assertEqual((facts["exit_code"], facts["job_closed"]), (["0"], ["1"]))
                if left is None:
                    self.assertBothKept(folder)
                else:
                    self.assertEqual(sorted(p.suffix for p in folder.iterdir()), left)
                    self.assertTrue((self.wine.desktop() / LINK).is_file())

    def test_memory_that_runs_out_after_the_rename(self):
        # Once the program's file has its temporary name, the removal needs no more memory: the
        # run ends as a good one, or, where the removal is called off (the settings file held),
        # with the program's name back; no box either way.
        for held in (False, True):
            with self.case(held=held):
                folder = self.new_folder("no_memory", settings(end_del="1"))
                with contextlib.ExitStack() as stack:
                    if held:
                        stack.enter_context(self.holding(folder / "Vnt.ini", "read", "r"))
                    self.assertEqual(self.run_faulty(folder, "nomem", 0), "0")
                self.wait_removal_ended()
                if held:
                    self.assertBothKept(folder)
                else:
                    self.assertTrue((self.wine.desktop() / LINK).is_file())
                    self.assertFiles(folder, [])

    def test_a_settings_file_held_with_every_sharing_goes_with_the_program(self):
        # An editor or a scanner holds Vnt.ini allowing its deletion, for 6 s: both files go,
        # the settings file once the other program lets go.
        folder = self.new_folder(settings=settings(end_del="1"))
        with self.holding(folder / "Vnt.ini", "read", "rwd", milliseconds=6000) as holder:
            self.run_to_end(folder)
            self.assertEqual(holder.wait(timeout=60), 0)
        self.wait_removal_ended()
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, [])

    def test_the_command_waits_for_a_program_that_ends_after_its_tries(self):
        # The program ends 40 s after the command started, later than the command's 30 tries
        # would last: they begin at the program's end, and both files go.
        folder = self.new_folder(settings=settings(end_del="1"))
        self.assertEqual(self.run_faulty(folder, "late", 40000), "0")
        self.wait_removal_ended()
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertFiles(folder, [])

    # tools

    @contextlib.contextmanager
    def interpreter_replaced(self):
        """The stand-in interpreter (standin_cmd.c) at system32\\cmd.exe while the block runs;
        gives the environment a run needs for Wine to load it."""
        program = self.wine.prefix / "drive_c" / "windows" / "system32" / "cmd.exe"
        away = program.with_name("cmd.exe.away")
        program.rename(away)
        try:
            shutil.copy(self.wine.build_dir / "tests" / "e2e" / "standin_cmd.exe", program)
            yield {"WINEDLLOVERRIDES": self.wine.env["WINEDLLOVERRIDES"] + ";cmd.exe=n"}
        finally:
            program.unlink(missing_ok=True)
            away.rename(program)

    def run_launched(self, folder, standin, job, fault=None):
        """Runs Vnt.exe through launcher.exe in `job` (see launcher.c; "-" for none), through
        faulty.exe with `fault` armed where given, and with the stand-in interpreter `standin`
        (None: Wine's own), held after the program's end until the launcher has ended; the
        launcher's facts, once the command has ended too."""
        go = self.wine.prefix / "drive_c" / "standin-go"
        go.unlink(missing_ok=True)
        program = [self.exe_path(folder)]
        if fault:
            program = [self.wine.tool("faulty.exe"), fault, 0, "-", "-", RUN_TIMEOUT * 1000,
                       *program]
        with contextlib.ExitStack() as stack:
            env = {}
            if standin:
                env = dict(stack.enter_context(self.interpreter_replaced()), VNT_STANDIN=standin,
                           VNT_STANDIN_GO=self.wine.windows_path(go))
            run = self.start_tool("launcher.exe", RUN_TIMEOUT * 1000, job, *program,
                                  extra_env=env)
            try:
                facts = self.wine.finish_probe(run, RUN_TIMEOUT + 30)
            finally:
                go.touch()
                self.kill_vnt(run)
            self.wait_removal_ended()
        return facts

    def start_tool(self, name, *args, extra_env=None):
        """Starts the test program `name` (built in tests/e2e) with `args`; wine.finish_probe
        waits for it and returns its facts."""
        tools = self.wine.prefix / "drive_c" / "vnt-tools"
        shutil.copy(self.wine.build_dir / "tests" / "e2e" / name, tools / name)
        output = tempfile.TemporaryFile()
        process = subprocess.Popen(["wine", self.wine.tool(name), *map(str, args)],
                                   env=dict(self.wine.env, **(extra_env or {})),
                                   stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, cwd=self.wine.prefix / "drive_c")
        process.output = output
        return process

    def start_faulty(self, folder, fault, number, pid_file=None, go=None):
        """Starts Vnt.exe through faulty.exe with `fault` armed (see faults.c); finish_probe
        waits for it and returns its facts."""
        return start_faulty(self.wine, self.exe_path(folder), fault, number, pid_file, go)

    def run_faulty(self, folder, fault, number):
        """Runs Vnt.exe with `fault` armed until it ends by itself; its exit code."""
        run = self.start_faulty(folder, fault, number)
        try:
            return self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"][0]
        finally:
            self.kill_vnt(run)

    @contextlib.contextmanager
    def system_program_away(self, name):
        """The system folder's program `name` (such as ping.exe) missing while the block runs;
        None for none."""
        if name is None:
            yield
            return
        program = self.wine.prefix / "drive_c" / "windows" / "system32" / name
        away = program.with_name(name + ".away")
        program.rename(away)
        try:
            yield
        finally:
            away.rename(program)

    def attrib(self, change, path):
        self.wine.wine("attrib", change, self.wine.windows_path(path), check=True)

    def attributes(self, path):
        """The attribute letters that `attrib` shows for the file."""
        out = self.wine.wine("attrib", self.wine.windows_path(path), check=True).stdout
        return out.decode("utf-8", "replace").split(":\\")[0][:-1]


def start_faulty(wine, exe, fault, number, pid_file=None, go=None):
    """Starts `exe` (a Windows path) through faulty.exe with `fault` and `number` armed ("none"
    for no fault); with pid_file and go (host paths), it writes the process id and waits for
    `go` before the program runs. wine.finish_probe waits for it and returns its facts."""
    output = tempfile.TemporaryFile()
    args = [wine.tool("faulty.exe"), fault, str(number),
            wine.windows_path(pid_file) if pid_file else "-", wine.windows_path(go) if go else "-",
            str(RUN_TIMEOUT * 1000), exe]
    process = subprocess.Popen(["wine", *args], env=wine.env, stdin=subprocess.DEVNULL,
                               stdout=output, stderr=subprocess.STDOUT, cwd=wine.prefix / "drive_c")
    process.output = output
    return process


if __name__ == "__main__":
    unittest.main()
