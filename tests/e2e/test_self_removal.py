"""Self-removal after a saved shortcut, end to end."""
import time
import unittest

from test_shortcut import LINK, ShortcutCase, settings


class SelfRemoval(ShortcutCase):
    def test_a_good_run_removes_settings_and_program(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        self.run_to_end(folder)
        self.assertFalse((folder / "Vnt.ini").exists())
        self.wait_gone(folder / "Vnt.exe")
        self.assertTrue((self.wine.desktop() / LINK).is_file())
        self.assertEqual(list(folder.iterdir()), [])

    def test_other_values_delete_nothing(self):
        folders = []
        for value in ("1 ", " 1", "01", "", "true"):
            folder = self.new_folder(f"keep{len(folders)}", settings(end_del=value))
            self.run_to_end(folder)
            folders.append(folder)
        time.sleep(3)  # long enough for a hidden command that was started to have deleted
        for folder in folders:
            self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_a_failed_run_and_a_first_run_delete_nothing(self):
        self.wine.reg_add("HKLM\\Software\\Codemasters\\Operation Flashpoint", "MAIN",
                          "REG_DWORD", "1")
        failed = self.new_folder("failed", settings(end_del="1"))
        self.run_failing(failed)
        first = self.new_folder("first")
        self.run_to_end(first)
        time.sleep(3)
        self.assertEqual(sorted(p.name for p in failed.iterdir()), ["Vnt.exe", "Vnt.ini"])
        self.assertEqual(sorted(p.name for p in first.iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_a_program_file_held_open_is_removed_once_released(self):
        folder = self.new_folder(settings=settings(end_del="1"))
        # Another program reads Vnt.exe without delete sharing, for 6 seconds.
        with self.holding(folder / "Vnt.exe", "read", "r", milliseconds=6000) as holder:
            self.run_to_end(folder)
            self.assertTrue((folder / "Vnt.exe").exists())
            holder.wait(timeout=60)
        self.wait_gone(folder / "Vnt.exe")

    def test_a_folder_named_like_a_variable_removes_only_the_program(self):
        # %VNTDECOY% is set for the run: expanded, the path would name the decoy.
        env = {"VNTDECOY": "decoy"}
        folder = self.new_folder("%VNTDECOY%", settings(end_del="1"))
        decoy = folder.parent / "decoy" / "Vnt.exe"
        decoy.parent.mkdir(exist_ok=True)
        decoy.write_bytes(b"decoy")
        self.run_to_end(folder, extra_env=env)
        self.wait_gone(folder / "Vnt.exe")
        self.assertEqual(decoy.read_bytes(), b"decoy")


if __name__ == "__main__":
    unittest.main()
