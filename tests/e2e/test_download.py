"""Vnt.exe as a stranger gets it, a download run from a Downloads folder: no failure without a
message, the manifest it carries, and where it lets the system look for DLLs."""
import os
import re
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from test_frame_settings import DEFAULT_BYTES, LOAD_ONLY
from test_self_removal import start_faulty
from winelab import CAPTION, RUN_TIMEOUT, WINDOW_CLASS, WineTestCase, build_dir, memory_limit

MIB = 1 << 20
BOUND = 64 * MIB  # the largest settings file the program reads


class Failures(WineTestCase):
    def settings_path(self, folder):
        return self.wine.windows_path(folder / "Vnt.ini")

    def sparse_settings(self, name, size):
        """A folder whose settings are LOAD_ONLY followed by zeros up to `size` bytes, which take
        no room on the disk; the text ends at the first zero."""
        folder = self.new_folder(name, settings=LOAD_ONLY)
        os.truncate(folder / "Vnt.ini", size)
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def test_a_file_too_large_to_hold_is_not_opened(self):
        for size in (BOUND + 1, 600 * MIB, 1 << 30, 3 << 30):
            with self.subTest(size=size):
                folder = self.sparse_settings(f"large_{size}", size)
                box, _ = self.run_failing(folder)
                self.assertErrorBox(box, f"Impossible d'ouvrir le fichier {self.settings_path(folder)}.")
                self.assertEqual((folder / "Vnt.ini").stat().st_size, size)

    def test_a_read_that_stops_part_way(self):
        # The disk or the network stops answering: the first read gets part of the file, the
        # next fails or finds the end. Part of the settings is no settings.
        for what, first_read in (("after 64 bytes", 64), ("at the start", 0)):
            with self.case(what):
                folder = self.new_folder("read_stops", settings=DEFAULT_BYTES)
                run = start_faulty(self.wine, self.wine.windows_path(folder / "Vnt.exe"), "read",
                                   first_read)
                try:
                    box = self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)
                    self.assertEqual(box["exit"], ["0"], "no error box appeared")
                    self.assertErrorBox(box, f"Impossible d'ouvrir le fichier {self.settings_path(folder)}.")
                    self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 30000)["exit"],
                                     ["0"])
                    self.assertEqual(self.wine.finish_probe(run, RUN_TIMEOUT)["exit_code"], ["0"])
                finally:
                    self.kill_vnt(run)
                self.assertEqual(list(self.wine.desktop().iterdir()), [])
                self.assertEqual((folder / "Vnt.ini").read_bytes(), DEFAULT_BYTES)

    def test_a_file_at_the_bound_loads(self):
        folder = self.sparse_settings("at_bound", BOUND)
        self.run_to_end(folder)
        self.assertEqual((folder / "Vnt.ini").stat().st_size, BOUND)

    def test_running_out_of_memory(self):
        """Below the bound, with the process's memory limited: the same file loads without the
        limit, and with it the run stops with a message."""
        cases = [
            # 60 MiB of settings: the buffer for the file is more than the limit leaves.
            ("buffer", lambda folder: os.truncate(folder / "Vnt.ini", 60 * MIB), 64 * MIB,
             "Impossible d'ouvrir le fichier {path}."),
            # A value of 30 MiB is read, but its text in UTF-16 (60 MiB) does not fit.
            ("value", lambda folder: (folder / "Vnt.ini").write_bytes(
                LOAD_ONLY + b"shortcut_description=" + b"x" * (30 * MIB) + b"\r\n"),
             100 * MIB, "Mémoire insuffisante."),
        ]
        for name, fill, limit, message in cases:
            with self.subTest(name):
                folder = self.new_folder("memory_" + name, settings=LOAD_ONLY)
                self.addCleanup(shutil.rmtree, folder, True)
                fill(folder)
                self.run_to_end(folder)
                box, _ = self.run_failing(folder, preexec=memory_limit(limit))
                self.assertErrorBox(box, message.format(path=self.settings_path(folder)))


# The Windows versions the manifest names: Vista, 7, 8, 8.1, and 10 and 11 (one id).
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
TRUST_NAMESPACES = {"urn:schemas-microsoft-com:asm.v2", "urn:schemas-microsoft-com:asm.v3"}
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"


def split_tag(element):
    namespace, _, name = element.tag[1:].partition("}")
    return namespace, name


class Manifest(unittest.TestCase):
    """The manifest as wrestool (icoutils), an independent reader of resources, finds it."""

    exe = Path(build_dir()) / "Vnt.exe"

    def test_one_manifest_of_id_1(self):
        listing = subprocess.run(["wrestool", "-l", str(self.exe)], check=True,
                                 capture_output=True, text=True).stdout
        self.assertEqual(re.findall(r"--type=24 --name=(\S+)", listing), ["1"])

    def test_runs_as_invoker_on_the_named_systems_with_the_classic_look(self):
        xml = subprocess.run(["wrestool", "-x", "--raw", "-t", "24", "-n", "1", str(self.exe)],
                             check=True, capture_output=True).stdout
        root = ET.fromstring(xml)
        self.assertEqual(split_tag(root), (ASM_V1, "assembly"))
        self.assertEqual(root.get("manifestVersion"), "1.0")
        elements = list(root.iter())
        names = [split_tag(e)[1] for e in elements]

        levels = [e for e in elements if split_tag(e)[1] == "requestedExecutionLevel"]
        self.assertEqual(len(levels), 1)
        self.assertIn(split_tag(levels[0])[0], TRUST_NAMESPACES)
        self.assertEqual(levels[0].attrib, {"level": "asInvoker", "uiAccess": "false"})

        supported = [e for e in elements if split_tag(e) == (COMPATIBILITY, "supportedOS")]
        self.assertEqual({e.get("Id") for e in supported}, SUPPORTED_OS)
        self.assertEqual(len(supported), len(SUPPORTED_OS))

        # No Common Controls 6 (nor any other assembly), no DPI or long-path settings.
        self.assertNotIn("dependency", names)
        self.assertNotIn(b"Common-Controls", xml)
        self.assertNotIn("windowsSettings", names)


class DownloadedRun(WineTestCase):
    def test_named_like_an_installer_it_runs_as_itself(self):
        """Windows takes a program named like "setup" without a manifest for an installer and
        asks to elevate it. Under Wine: the run is the ordinary first run, and Wine's reader of
        activation contexts takes the program's manifest without a complaint."""
        folder = self.new_folder()
        (folder / "Vnt.exe").rename(folder / "OFP-setup.exe")
        result = self.wine.wine(self.wine.windows_path(folder / "OFP-setup.exe"),
                                extra_env={"WINEDEBUG": "+actctx"})
        self.assertEqual(result.returncode, 0)
        self.assertEqual((folder / "OFP-setup.ini").read_bytes(), DEFAULT_BYTES)
        trace = result.stdout.decode("latin-1")
        self.assertIn('parse_assembly_identity_elem name=L"Vantrel.Vnt"', trace)
        self.assertEqual(re.findall(r"^\w+:(?:err|warn|fixme):actctx:.*$", trace, re.M), [])


# RelayInclude matches a module by the name the trace shows, case included: KERNEL32.
RELAYED = ["KERNEL32.SetDefaultDllDirectories", "KERNEL32.SetDllDirectoryW", "ole32.CoInitialize",
           "user32.CreateWindowExA"]


class DllSearch(WineTestCase):
    def traced_calls(self, folder):
        return self.relayed_calls(folder, RELAYED)

    def test_system_folder_only_before_com_and_any_window(self):
        calls = self.traced_calls(self.new_folder())
        functions = [function for function, _ in calls]
        self.assertEqual(calls[0], ("KERNEL32.SetDefaultDllDirectories", "00000800"), calls)
        self.assertEqual(functions.count("KERNEL32.SetDefaultDllDirectories"), 1)
        # Wine has SetDefaultDllDirectories: the older call is not needed.
        self.assertNotIn("KERNEL32.SetDllDirectoryW", functions)
        self.assertLess(functions.index("KERNEL32.SetDefaultDllDirectories"),
                        functions.index("ole32.CoInitialize"))
        # A run that shows nothing makes no window at all.
        self.assertNotIn("user32.CreateWindowExA", functions)


if __name__ == "__main__":
    unittest.main()
