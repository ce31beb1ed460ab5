"""Vnt.exe as a stranger gets it, a download run from a Downloads folder: no failure without a
message."""
import os
import resource
import shutil
import unittest

from test_frame_settings import LOAD_ONLY
from winelab import WineTestCase

MIB = 1 << 20
BOUND = 64 * MIB  # the largest settings file the program reads


def memory_limit(limit_bytes):
    """For preexec: the process may hold at most `limit_bytes` of writable memory (RLIMIT_DATA),
    so an allocation past it fails inside the program as on a machine out of memory. Wine
    reserves most of the address space up front without access (2.6 GB here, so RLIMIT_AS would
    stop it starting); RLIMIT_DATA counts only what it makes writable (26 MB for a run)."""
    def apply():
        resource.setrlimit(resource.RLIMIT_DATA, (limit_bytes, limit_bytes))
    return apply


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
            # 16 MiB of empty lines are read, but their 16 million places (128 MiB) do not fit.
            ("lines", lambda folder: (folder / "Vnt.ini").write_bytes(LOAD_ONLY + b"\n" * (16 * MIB)),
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


if __name__ == "__main__":
    unittest.main()
