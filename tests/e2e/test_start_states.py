"""How the program's windows come up, end to end: each show state a starter may ask for (a
shortcut's "Run" field, say), the keyboard, and the taskbar button. The real Vnt.exe under Wine's
own desktop; states.exe reads the windows' states back and presses keys as the keyboard does."""
import shutil
import unittest
from pathlib import Path

from test_messages import traced
from winelab import (CAPTION, RUN_TIMEOUT, WINDOW_CLASS, WineTestCase, build_dir, poll,
                     relay_arguments)

BOX_CLASS = "#32770"
APPLICATION_CLASS = "TApplication"
VK_RETURN = 13
SW_SHOWNORMAL, MB_SETFOREGROUND = 1, 0x10000
MESSAGE_BOX, SHOW_WINDOW, SET_FOREGROUND = (
    "user32.MessageBoxW", "user32.ShowWindow", "user32.SetForegroundWindow")
WAIT = 30  # seconds for a window to reach the state looked for

# Each show state of STARTUPINFO.wShowWindow, and how the window after the box comes up.
NORMAL, MINIMISED, MAXIMISED = "normal", "minimised", "maximised"
SHOW_STATES = [
    (0, "SW_HIDE", NORMAL),  # the window waits for the user: never started unseen
    (1, "SW_SHOWNORMAL", NORMAL),
    (2, "SW_SHOWMINIMIZED", MINIMISED),
    (3, "SW_SHOWMAXIMIZED", MAXIMISED),
    (4, "SW_SHOWNOACTIVATE", NORMAL),
    (5, "SW_SHOW", NORMAL),
    (6, "SW_MINIMIZE", MINIMISED),
    (7, "SW_SHOWMINNOACTIVE", MINIMISED),
    (8, "SW_SHOWNA", NORMAL),
    (9, "SW_RESTORE", NORMAL),
    (10, "SW_SHOWDEFAULT", NORMAL),
    (11, "SW_FORCEMINIMIZE", MINIMISED),
]


def parse_states(output):
    """states.exe's facts: each top-level window by class (visible, iconic, zoomed, owner's
    class), and the classes of the active, the focused and the foreground window."""
    facts = {"top": {}}
    for line in output.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition("=")
        if key == "top":
            cls, visible, iconic, zoomed, owner = value.split("|")
            facts["top"][cls] = dict(visible=visible == "1", iconic=iconic == "1",
                                     zoomed=zoomed == "1", owner=owner)
        elif key:
            facts[key] = value
    return facts


def waiting(cls, zoomed=False):
    """The state of a run whose window of `cls` waits in front, its OK button taking the Enter
    key, above the application's window, which shows only its taskbar button."""
    return dict(shown={cls: dict(visible=True, iconic=False, zoomed=zoomed,
                                 owner=APPLICATION_CLASS),
                       APPLICATION_CLASS: dict(visible=True, iconic=False, zoomed=False, owner="")},
                foreground=cls, active=cls, focus="Button")


# A run gone down to its taskbar button: the application's window minimised, the form hidden
# with it, no window of the run in front.
DOWN = dict(shown={WINDOW_CLASS: dict(visible=False, iconic=False, zoomed=False,
                                      owner=APPLICATION_CLASS),
                   APPLICATION_CLASS: dict(visible=True, iconic=True, zoomed=False, owner="")},
            foreground="")


class StartStates(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shutil.copy(Path(build_dir()) / "tests" / "e2e" / "states.exe",
                    cls.wine.prefix / "drive_c" / "vnt-tools" / "states.exe")

    def states_tool(self, *args):
        return self.wine.wine(self.wine.tool("states.exe"), *map(str, args), timeout=60)

    def read_states(self, pid):
        result = self.states_tool("windows", pid)
        return parse_states(result.stdout) if result.returncode == 0 else None

    def seen(self, facts, expected):
        """The part of `facts` that `expected` speaks of."""
        if facts is None:
            return None
        seen = {key: facts.get(key) for key in expected if key != "shown"}
        if "shown" in expected:
            seen["shown"] = {cls: facts["top"].get(cls) for cls in expected["shown"]}
        return seen

    def assertReaches(self, pid, expected, what):
        """Polls the run's windows until they are in the `expected` state."""
        def states():
            return self.seen(self.read_states(pid), expected)
        reached = poll(lambda: states() == expected, WAIT)
        self.assertEqual(expected if reached else states(), expected, what)

    def press_enter(self):
        self.assertEqual(self.states_tool("press", VK_RETURN).returncode, 0)

    def click_taskbar_button(self, pid):
        self.assertEqual(self.states_tool("taskbar", pid, APPLICATION_CLASS).returncode, 0)

    def start_failing(self, show_state):
        """Starts a run that fails, with `show_state`; returns its process id once its box is
        laid out."""
        started = self.wine.probe("start", show_state, self.exe_path(self.failing_folder()))
        self.assertEqual(started["exit"], ["0"], started)
        box = self.wine.probe("msgbox", 60000, "none", timeout=RUN_TIMEOUT)
        self.assertEqual(box["exit"], ["0"], "no error box appeared")
        self.assertEqual(box["pid"], started["pid"])
        return started["pid"][0]

    def assertEndsByEnter(self, pid):
        """Enter presses the window's OK button, as the user's keyboard would: the run ends."""
        self.press_enter()
        gone = self.wine.probe("gone", WINDOW_CLASS, CAPTION, WAIT * 1000, timeout=WAIT + 30)
        self.assertEqual(gone["exit"], ["0"], "the window did not take the Enter key")
        # Until no window of the run is left.
        self.wait_until(lambda: self.read_states(pid) is None, "the run did not end", WAIT)

    def end(self, pid):
        self.wine.probe("close", WINDOW_CLASS, CAPTION, 1000)
        self.wine.probe("gone", WINDOW_CLASS, CAPTION, WAIT * 1000, timeout=WAIT + 30)

    def test_every_show_state(self):
        for show_state, name, comes_up in SHOW_STATES:
            with self.case(name, show_state=show_state):
                pid = self.start_failing(show_state)
                try:
                    # The box comes up in front in every state, and takes the Enter key.
                    self.assertReaches(pid, waiting(BOX_CLASS), "the box")
                    self.press_enter()
                    if comes_up == MINIMISED:
                        self.assertReaches(pid, DOWN, "the run minimised")
                        self.click_taskbar_button(pid)
                    self.assertReaches(pid, waiting(WINDOW_CLASS, zoomed=comes_up == MAXIMISED),
                                       "the window after the box")
                    self.assertEndsByEnter(pid)
                finally:
                    self.end(pid)

    def test_the_box_and_the_window_ask_to_be_in_front(self):
        # Wine's null driver puts every new window in front, whether the program asks or not:
        # the calls it makes show what it asks for on a desktop that does not.
        folder = self.failing_folder()
        started, calls = traced(self, folder, [MESSAGE_BOX, SHOW_WINDOW, SET_FOREGROUND])
        _, window = self.run_failing(folder, started=started)
        made = [(function, relay_arguments(args)) for function, args in calls()]
        styles = [int(args[3], 16) for function, args in made if function == MESSAGE_BOX]
        self.assertEqual([style & MB_SETFOREGROUND for style in styles], [MB_SETFOREGROUND])
        # Shown normally, the window then asks for the foreground.
        form = "%08x" % int(window["hwnd"][0], 16)
        shown = made.index((SHOW_WINDOW, [form, "%08x" % SW_SHOWNORMAL]))
        self.assertEqual(made[shown + 1:shown + 2], [(SET_FOREGROUND, [form])], made)

    def test_the_taskbar_button_hands_the_keyboard_to_the_waiting_window(self):
        # The click activates the application's window, which has no size: the box, and then
        # the window after it, takes the activation and the Enter key back from it.
        pid = self.start_failing(1)
        try:
            for cls in (BOX_CLASS, WINDOW_CLASS):
                with self.subTest(cls):
                    self.assertReaches(pid, waiting(cls), "before the click")
                    self.click_taskbar_button(pid)
                    self.assertReaches(pid, waiting(cls), "after the click")
                    if cls == BOX_CLASS:
                        self.press_enter()
            self.assertEndsByEnter(pid)
        finally:
            self.end(pid)

    def test_a_second_start_brings_a_minimised_run_back(self):
        pid = self.start_failing(7)
        folder = self.wine.prefix / "drive_c" / "tests" / self.id().rsplit(".", 1)[-1]
        try:
            self.press_enter()
            self.assertReaches(pid, DOWN, "the run minimised")
            self.run_to_end(folder)
            self.assertReaches(pid, waiting(WINDOW_CLASS), "the run brought back")
            self.assertEndsByEnter(pid)
        finally:
            self.end(pid)


if __name__ == "__main__":
    unittest.main()
