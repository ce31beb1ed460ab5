"""Every message a user can meet, as the table of docs/players.md lists them: each shown in the error box
by a real run under Wine, in exactly that text."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from test_frame_settings import LOAD_ONLY
from test_shortcut import (GAME_KEY, LINK, SHELL_LINK_CLASS, TEST_APPID, ShortcutCase,
                           settings, shell_link_class_restored)
from test_self_removal import start_faulty
from winelab import (DEBUG_KEY, RUN_MARK_CALL, RUN_TIMEOUT, file_size_limit, image_range,
                     memory_limit, program_calls, relay_arguments)

README = Path(__file__).resolve().parents[2] / "docs" / "players.md"  # the messages' table
MIB = 1 << 20
FORMAT_MESSAGE = "KERNEL32.FormatMessageW"


def readme_messages():
    """The first cells of the documentation's table of messages."""
    text = README.read_text(encoding="utf-8")
    section = text.split("## Messages a user can meet", 1)[1].split("\n## ", 1)[0]
    rows = [line for line in section.splitlines() if line.startswith("| ")][1:]
    return [row.split(" | ", 1)[0][2:] for row in rows]


def traced(case, folder, functions):
    """Vnt.exe of `folder` under Wine's relay trace of `functions` ("dll.Function"), for the test
    case `case`: the `started` option of run_failing, and a function that gives, after the run,
    the calls the program itself made, in order: (function, arguments as the trace shows them)."""
    wine = case.wine
    low, high = image_range(folder / "Vnt.exe")
    wine.reg_add(DEBUG_KEY, "RelayInclude", "REG_SZ", ";".join(functions + [RUN_MARK_CALL]))
    case.addCleanup(wine.wine, "reg", "delete", DEBUG_KEY, "/v", "RelayInclude", "/f")
    trace = Path(case.enterContext(tempfile.TemporaryDirectory())) / "relay"

    def started(exe):
        # Through faulty.exe with no fault armed: it reports the exit code as the probe does.
        with trace.open("wb") as output:
            process = subprocess.Popen(
                ["wine", wine.tool("faulty.exe"), "none", "0", "-", "-", str(RUN_TIMEOUT * 1000),
                 exe], env=dict(wine.env, WINEDEBUG="+relay"), stdin=subprocess.DEVNULL,
                stdout=output, stderr=subprocess.STDOUT, cwd=wine.prefix / "drive_c")
        process.output = trace.open("rb")
        return process

    def calls():
        return program_calls(trace.read_bytes(), (low, high), functions)
    return started, calls


class Messages(ShortcutCase):
    # Each case makes a folder (and whatever else it needs) and returns the folder, the text the
    # box must show and run_failing's options.

    def cannot_create(self):
        folder = self.failing_folder("messages")
        return folder, f"Impossible de créer le fichier {self.settings_path(folder)}.", {}

    def cannot_open(self):
        folder = self.new_folder("messages", LOAD_ONLY)
        os.truncate(folder / "Vnt.ini", 64 * MIB + 1)  # past the largest file read; sparse
        return folder, f"Impossible d'ouvrir le fichier {self.settings_path(folder)}.", {}

    def short_write(self):
        return (self.new_folder("messages"), "Erreur d'écriture dans le flux.",
                {"preexec": file_size_limit(512)})

    def wrong_type(self):
        self.wine.reg_add(GAME_KEY, "MAIN", "REG_DWORD", "5")
        return self.new_folder("messages", settings()), "Type de données incorrect pour 'MAIN'", {}

    def read_failed(self):
        # The value is there when the program asks its size, gone when it reads it (an
        # uninstaller at work).
        return (self.new_folder("messages", settings()),
                "Echec à l'obtention des données pour 'MAIN'",
                {"hooked": ("vanish", GAME_KEY.split("\\", 1)[1])})

    def no_system_text(self):
        self.enterContext(shell_link_class_restored(self.wine))
        self.wine.reg_delete(SHELL_LINK_CLASS)
        folder = self.new_folder("messages", settings())
        started, calls = traced(self, folder, [FORMAT_MESSAGE])

        def asked_the_user_language_then_any():
            # The code's text is asked in the user's language (LANG_USER_DEFAULT), then, none
            # found, in any language (0: the system's own order).
            asked = [relay_arguments(args)[2:4] for _, args in calls()]
            self.assertEqual(asked, [["80040154", "00000400"], ["80040154", "00000000"]])
        # Wine has no system text for REGDB_E_CLASSNOTREG, in any language.
        return (folder, "Erreur OLE 80040154.",
                {"started": started, "then": asked_the_user_language_then_any})

    def system_text(self):
        # The class's DLL and its surrogate missing: the CreateProcess error's system text.
        self.enterContext(shell_link_class_restored(self.wine))
        self.wine.reg_add(SHELL_LINK_CLASS + "\\InprocServer32", None, "REG_SZ",
                          "C:\\Nowhere\\shell32.dll")
        self.wine.reg_add(SHELL_LINK_CLASS, "AppID", "REG_SZ", TEST_APPID)
        self.wine.reg_add("HKLM\\Software\\Classes\\AppID\\" + TEST_APPID, "DllSurrogate",
                          "REG_SZ", "C:\\Nowhere\\surrogate.exe")
        return self.new_folder("messages", settings()), "File not found.", {}

    def no_interface(self):
        # A server whose object has no interface but IUnknown.
        self.enterContext(shell_link_class_restored(self.wine))
        self.wine.reg_add(SHELL_LINK_CLASS + "\\InprocServer32", None, "REG_SZ",
                          self.wine.tool("bareobject.dll"))
        return self.new_folder("messages", settings()), "Interface non supportée.", {}

    def not_an_integer(self):
        folder = self.new_folder("messages", settings(shortcut_icon="g.ico",
                                                      shortcut_icon_index="x"))
        return folder, "'x' n'est pas une valeur entière correcte.", {}

    def no_desktop(self):
        self.addCleanup(self.wine.restore_desktop)
        self.wine.desktop().rename(self.wine.desktop().with_name("Desktop-away"))
        return self.new_folder("messages", settings()), "Impossible de trouver le dossier du Bureau.", {}

    def bad_name(self):
        folder = self.new_folder("messages", settings(shortcut_name="a*b"))
        return folder, "Nom de raccourci incorrect 'a*b'", {}

    def cannot_save(self):
        (self.wine.desktop() / LINK).mkdir()
        desktop = self.wine.windows_path(self.wine.desktop())
        return (self.new_folder("messages", settings()),
                f"Impossible d'enregistrer le raccourci {desktop}\\{LINK}.", {})

    def shortcut_not_restored(self):
        # Saved straight onto its name, the shortcut fails its check; the user's shortcut of that
        # name, set aside, is held by a scanner (faults.dll) past the program's patience.
        desktop = self.deep_desktop()
        (desktop / "A.lnk").write_bytes(b"the user's own")
        folder = self.new_folder("messages", settings(shortcut_name="A", shortcut_exe="G" * 255))
        pid_file, go = (self.wine.prefix / "drive_c" / name for name in ("faulty-pid", "faulty-go"))
        pid_file.unlink(missing_ok=True)
        go.unlink(missing_ok=True)
        process = start_faulty(self.wine, self.exe_path(folder), "scan", 6000, pid_file, go)
        self.addCleanup(self.kill_vnt, process)
        self.wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(),
                        "the program was not started", while_running=process)
        shown = self.wine.windows_path(desktop)
        aside = f"Vnt-shortcut-{int(pid_file.read_text()):08X}.tmp"

        def started(exe):
            go.touch()
            return process
        return (folder, f"Impossible d'enregistrer le raccourci {shown}\\A.lnk : l'ancien n'a pas "
                f"pu reprendre son nom, il se trouve dans {shown}\\{aside}.", {"started": started})

    def out_of_memory(self):
        # A value of 30 MiB is read, but its text in UTF-16 (60 MiB) does not fit.
        folder = self.new_folder("messages", LOAD_ONLY + b"shortcut_description=" +
                                 b"x" * (30 * MIB) + b"\r\n")
        return folder, "Mémoire insuffisante.", {"preexec": memory_limit(100 * MIB)}

    def inside_archive(self):
        # Double-clicked inside its zip: Windows' zip folder put the program alone into the
        # user's temporary folder.
        temporary = self.wine.wine("cmd", "/c", "echo", "%TEMP%", check=True).stdout
        folder = (self.wine.prefix / "drive_c" /
                  Path(*temporary.decode("ascii").strip()[3:].split("\\")) / "Temp1_Vantrel.zip")
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        shutil.copy(self.wine.exe, folder / "Vnt.exe")
        return (folder, "Le programme est lancé depuis une archive : extrayez d'abord tous ses "
                "fichiers, puis lancez Vnt.exe depuis leur dossier.", {})

    def program_not_restored(self):
        # The settings file held, the removal is called off; the renamed program is held past
        # the program's patience (faults.dll does it as a scanner would). The name it has is
        # made of the process id, read before the program runs. The game is installed: the
        # removal is tried only for a target that exists.
        self.install_game("C:\\Game\\FLASHPOINTRESISTANCE.EXE")
        folder = self.new_folder("messages", settings(end_del="1"))
        self.enterContext(self.holding(folder / "Vnt.ini", "read", "r"))
        pid_file, go = (self.wine.prefix / "drive_c" / name for name in ("faulty-pid", "faulty-go"))
        pid_file.unlink(missing_ok=True)
        go.unlink(missing_ok=True)
        process = start_faulty(self.wine, self.exe_path(folder), "hold", 60000, pid_file, go)
        self.addCleanup(self.kill_vnt, process)
        self.wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(),
                        "the program was not started", while_running=process)
        renamed = f"Vnt-removal-{int(pid_file.read_text()):08X}.tmp"

        def started(exe):
            go.touch()
            return process
        return (folder, "Le programme n'a pas pu reprendre son nom : il se trouve dans "
                f"{self.wine.windows_path(folder)}\\{renamed}.", {"started": started})

    TABLE = {
        "Impossible de créer le fichier *path*": [cannot_create],
        "Impossible d'ouvrir le fichier *path*": [cannot_open],
        "Erreur d'écriture dans le flux": [short_write],
        "Type de données incorrect pour '*value*'": [wrong_type],
        "Echec à l'obtention des données pour '*value*'": [read_failed],
        "*the system's text*, or Erreur OLE *code*": [system_text, no_system_text],
        "Interface non supportée": [no_interface],
        "'*text*' n'est pas une valeur entière correcte": [not_an_integer],
        "Impossible de trouver le dossier du Bureau": [no_desktop],
        "Nom de raccourci incorrect '*name*'": [bad_name],
        "Impossible d'enregistrer le raccourci *path*": [cannot_save],
        "Impossible d'enregistrer le raccourci *path* : l'ancien n'a pas pu reprendre son nom, il "
        "se trouve dans *path*": [shortcut_not_restored],
        "Mémoire insuffisante": [out_of_memory],
        "Le programme est lancé depuis une archive : extrayez d'abord tous ses fichiers, puis "
        "lancez *program* depuis leur dossier": [inside_archive],
        "Le programme n'a pas pu reprendre son nom : il se trouve dans *path*":
            [program_not_restored],
    }

    def settings_path(self, folder):
        return self.wine.windows_path(folder / "Vnt.ini")

    def test_the_table_is_the_readmes(self):
        self.assertEqual(readme_messages(), list(self.TABLE))

    def test_every_message(self):
        for row, cases in self.TABLE.items():
            for make in cases:
                with self.case(row, case=make.__name__):
                    # A case that fails still puts back what it changed before the next starts.
                    try:
                        folder, text, options = make(self)
                        self.addCleanup(shutil.rmtree, folder, True)
                        then = options.pop("then", None)  # a check of the run, after it
                        box, _ = self.run_failing(folder, **options)
                        self.assertErrorBox(box, text)
                        if then:
                            then()
                    finally:
                        self.doCleanups()


if __name__ == "__main__":
    unittest.main()
