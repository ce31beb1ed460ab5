"""A private, throw-away Wine prefix inside the build tree, and the probe that reads windows.

Nothing here touches the real home folder or the user's own Wine prefix: HOME points into the
build tree, and the prefix's Desktop is a real folder inside the prefix, not a link to HOME.
"""
import atexit
import contextlib
import functools
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
from pathlib import Path


def unescape(text):
    """The probe writes "\\", CR and LF in texts as \\\\, \\r and \\n."""
    return re.sub(r"\\(.)", lambda m: {"r": "\r", "n": "\n"}.get(m.group(1), m.group(1)), text)


def probe_facts(output, returncode):
    """The probe's key=value lines (window texts in UTF-8) as key -> list of values, and its exit
    code as "exit"."""
    facts = {}
    for line in output.decode("utf-8", "replace").splitlines():
        key, sep, value = line.partition("=")
        if sep:
            facts.setdefault(key, []).append(unescape(value))
    facts["exit"] = [str(returncode)]
    return facts


# What a prepared prefix holds beyond wineboot's (see Wine._prepare): a prefix made by an
# older recipe, or by another Wine, is made again.
PREFIX_RECIPE = "vantrel prefix 2: null or x11 graphics, real shell folders, Wine's fonts, no Z:"

# The prefixes this process copied from their templates (Wine._copy_template).
_copied = set()


class Wine:
    def __init__(self, build_dir, name="wineprefix", graphics="null", arch="win32",
                 from_template=False):
        """graphics: Wine's display driver; "null" needs no X display, "x11" draws on $DISPLAY.
        arch: "win32", or "win64" for a 64-bit Windows that runs the program under WoW64.
        from_template: the prefix is a copy of NAME-template (made once per build tree), made
        anew by the first start in this process, so that nothing a killed run left behind
        carries on; removed when the process ends."""
        self.graphics = graphics
        self.build_dir = Path(build_dir).resolve()
        self.prefix = self.build_dir / name
        self.template = self.build_dir / (name + "-template") if from_template else None
        self.home = self.build_dir / (name + "-home")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "LANG": "C.UTF-8",
            "WINEPREFIX": str(self.prefix),
            "WINEARCH": arch,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=d;mshtml=d",
        }
        if "DISPLAY" in os.environ:
            self.env["DISPLAY"] = os.environ["DISPLAY"]
        self.exe = self.build_dir / "Vnt.exe"
        self.tools = [self.build_dir / "tests" / "e2e" / "probe" / "probe.exe",
                      self.build_dir / "tests" / "e2e" / "probe" / "probefont.dll",
                      self.build_dir / "tests" / "e2e" / "probe" / "probeshow.dll",
                      self.build_dir / "tests" / "e2e" / "holder.exe",
                      self.build_dir / "tests" / "e2e" / "marker.exe",
                      self.build_dir / "tests" / "e2e" / "faulty.exe",
                      self.build_dir / "tests" / "e2e" / "faults.dll",
                      self.build_dir / "tests" / "e2e" / "bareobject.dll",
                      self.build_dir / "tests" / "e2e" / "windowslink.dll",
                      self.build_dir / "tests" / "e2e" / "recorder.exe"]
        self.server = None

    # --- the prefix and its server -------------------------------------------------------

    def start(self):
        self.home.mkdir(parents=True, exist_ok=True)
        if self.template is None:
            self._prepare(self.prefix)
        elif self.prefix not in _copied:
            self._prepare(self.template)
            self._copy_template()
        # One persistent server for the whole run, so each program starts warm.
        self.server = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        self._wait_for_server()
        self.desktop().mkdir(parents=True, exist_ok=True)
        tools = self.prefix / "drive_c" / "vnt-tools"
        tools.mkdir(exist_ok=True)
        for tool in self.tools:
            if tool.exists():
                shutil.copy(tool, tools / tool.name)

    def _prepare(self, prefix):
        """Makes the prefix at `prefix` unless it is ready (made by this recipe and this Wine)."""
        ready = prefix / ".vantrel-ready"
        stamp = f"{PREFIX_RECIPE}\n{self._wine_version()}\n"
        if ready.exists() and ready.read_text() == stamp:
            return
        env = dict(self.env, WINEPREFIX=str(prefix))
        self._kill_server(prefix)
        shutil.rmtree(prefix, ignore_errors=True)
        self._call(["wineboot", "-i"], timeout=600, env=env)
        self._call(["wineserver", "-w"], timeout=600, env=env)
        self._call(["wine", "reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics",
                    "/t", "REG_SZ", "/d", self.graphics, "/f"], env=env)
        self._make_desktop_real(prefix)
        self._install_fonts(prefix)
        # No drive for the host's root folder: programs see only the prefix.
        (prefix / "dosdevices" / "z:").unlink(missing_ok=True)
        self._call(["wineserver", "-w"], timeout=120, env=env)
        ready.write_text(stamp)

    def _copy_template(self):
        """The prefix anew as a copy of the template. A server that a killed run left for the
        old prefix is ended first: it holds that prefix's registry, and its processes."""
        self._kill_server(self.prefix)
        shutil.rmtree(self.prefix, ignore_errors=True)
        subprocess.run(["cp", "-a", str(self.template), str(self.prefix)], check=True)
        _copied.add(self.prefix)
        atexit.register(shutil.rmtree, self.prefix, ignore_errors=True)

    def _kill_server(self, prefix):
        if prefix.exists():
            env = dict(self.env, WINEPREFIX=str(prefix))
            self._call(["wineserver", "-k"], timeout=60, check=False, env=env)
            self._call(["wineserver", "-w"], timeout=60, check=False, env=env)

    @functools.lru_cache(maxsize=None)
    def _wine_version(self):
        return self._call(["wine", "--version"]).stdout.decode("ascii", "replace").strip()

    def _wait_for_server(self):
        """Until the server listens on its socket, so that the next program finds it instead of
        starting a server of its own."""
        info = self.prefix.stat()
        # Under /tmp/.wine-UID, or, in Debian's Wine, a folder of a random name.
        name = f"server-{info.st_dev:x}-{info.st_ino:x}/socket"
        deadline = time.monotonic() + 60
        while not (list(Path("/tmp").glob(".wine-*/" + name)) or
                   list(Path("/tmp").glob("wine-*/" + name))):
            if self.server.poll() is not None:
                return  # a server was running already: programs use that one
            if time.monotonic() > deadline:
                raise RuntimeError("the Wine server did not start")
            time.sleep(0.02)

    def tool(self, name):
        return "C:\\vnt-tools\\" + name

    def stop(self):
        self._call(["wineserver", "-k"], timeout=60, check=False)
        if self.server:
            try:
                self.server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.server.kill()

    def user_dir(self, prefix=None):
        users = (prefix or self.prefix) / "drive_c" / "users"
        for entry in sorted(users.iterdir()):
            if entry.name != "Public":
                return entry
        raise RuntimeError("no user folder in the prefix")

    def desktop(self):
        return self.user_dir() / "Desktop"

    def restore_desktop(self):
        """An empty Desktop folder, also after a test that moved it away and failed."""
        desktop = self.desktop()
        away = desktop.with_name("Desktop-away")
        shutil.rmtree(desktop, ignore_errors=True)
        if away.exists():
            away.rename(desktop)
            shutil.rmtree(desktop, ignore_errors=True)
        desktop.mkdir(parents=True)

    def _install_fonts(self, prefix):
        """Wine's own faces (MS Sans Serif among them) into C:\\windows\\Fonts: Debian's Wine 8
        looks for them elsewhere than fonts-wine puts them, and would measure and draw every
        text in a substitute face."""
        fonts = prefix / "drive_c" / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        for font in Path("/usr/share/wine/fonts").iterdir():
            shutil.copy(font, fonts / font.name)

    def _make_desktop_real(self, prefix):
        # A new prefix links the user's shell folders to HOME: make each a real folder here.
        for entry in self.user_dir(prefix).iterdir():
            if entry.is_symlink():
                entry.unlink()
                entry.mkdir()

    # --- running programs ----------------------------------------------------------------

    def _run(self, argv, timeout, extra_env, cwd=None, env=None):
        env = dict(env or self.env, **(extra_env or {}))
        with tempfile.TemporaryFile() as out:
            # Output goes to a file: Wine's processes inherit pipes and would hold them open.
            result = subprocess.run([str(a) for a in argv], env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT, timeout=timeout, cwd=cwd)
            out.seek(0)
            result.stdout = out.read()
        return result

    def _call(self, argv, timeout=120, check=True, env=None):
        result = self._run(argv, timeout, None, env=env)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv} failed ({result.returncode}): {result.stdout!r}")
        return result

    def wine(self, *args, timeout=120, check=False, extra_env=None):
        """Runs `wine ARGS...` and returns the completed process (stdout: bytes)."""
        result = self._run(["wine", *args], timeout, extra_env, cwd=self.prefix / "drive_c")
        if check and result.returncode != 0:
            raise RuntimeError(f"wine {args} failed ({result.returncode}): {result.stdout!r}")
        return result

    def start_program(self, *args, extra_env=None, preexec=None):
        """Starts `wine ARGS...` in the background; the caller waits for it."""
        return subprocess.Popen(["wine", *map(str, args)], env=dict(self.env, **(extra_env or {})),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=preexec,
                                cwd=self.prefix / "drive_c")

    def probe(self, *args, timeout=60):
        """Runs the probe and returns its facts (probe_facts)."""
        result = self.wine(self.tool("probe.exe"), *args, timeout=timeout)
        return probe_facts(result.stdout, result.returncode)

    def start_probe(self, *args):
        """Starts the probe in the background; `finish_probe` waits for it and returns its facts."""
        output = tempfile.TemporaryFile()
        process = subprocess.Popen(["wine", self.tool("probe.exe"), *map(str, args)], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, cwd=self.prefix / "drive_c")
        process.output = output
        return process

    def finish_probe(self, process, timeout=60):
        with process.output:
            try:
                process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise
            process.output.seek(0)
            return probe_facts(process.output.read(), process.returncode)

    def top_windows(self, pid):
        """The top-level windows of process `pid`, as the taskbar reads them: dicts of hwnd,
        class, title, visible, owner (0: unowned), exstyle, size (width, height)."""
        windows = []
        for line in self.probe("toplevel", pid).get("top", []):
            hwnd, cls, title, visible, owner, exstyle, size = line.split("|")
            windows.append(dict(hwnd=int(hwnd, 16), cls=cls, title=title, visible=visible == "1",
                                owner=int(owner, 16), exstyle=int(exstyle, 16),
                                size=tuple(map(int, size.split(",")))))
        return windows

    # --- the registry --------------------------------------------------------------------

    def reg_add(self, key, name, kind, data, view=None):
        """view: None for the caller's own view, or "32" or "64" on a 64-bit prefix."""
        args = ["reg", "add", key, "/f", "/t", kind]
        args += ["/ve"] if name is None else ["/v", name]
        if data is not None:
            args += ["/d", data]
        if view:
            args.append("/reg:" + view)
        self.wine(*args, check=True)

    def reg_import(self, key, name, data_hex, kind_hex="1"):
        """Writes a value as raw bytes (for data that `reg add` can't give: no terminating NUL,
        longer than a command line): `kind_hex` is the type number, `data_hex` the bytes."""
        pairs = ",".join(data_hex[i:i + 2] for i in range(0, len(data_hex), 2))
        text = f'Windows Registry Editor Version 5.00\r\n\r\n[{key}]\r\n"{name}"=hex({kind_hex}):{pairs}\r\n'
        path = self.prefix / "drive_c" / "import.reg"
        path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
        self.wine("reg", "import", self.windows_path(path), check=True)

    def reg_delete(self, key, view=None):
        self.wine("reg", "delete", key, "/f", *(["/reg:" + view] if view else []))

    def reg_exists(self, key):
        return self.wine("reg", "query", key).returncode == 0

    # --- paths ---------------------------------------------------------------------------

    def windows_path(self, path):
        path = Path(path).resolve()
        drive_c = (self.prefix / "drive_c").resolve()
        return "C:\\" + "\\".join(path.relative_to(drive_c).parts)


# --- a test case's tools ------------------------------------------------------------------


WINDOW_CLASS = "TForm1"
CAPTION = "Vantrel"
RUN_TIMEOUT = 90  # seconds; a hung program is killed and the case fails
REMOVAL_BOUND = 45  # seconds: the hidden removal command retries for about 30
# The hidden removal command, its delay, and the windowless console that Wine runs for a
# process started with CREATE_NO_WINDOW.
REMOVAL_PROGRAMS = ("cmd.exe", "ping.exe", "conhost.exe")


def poll(condition, seconds, while_running=None):
    """Calls `condition` until it gives a true value, and returns that value; after `seconds`, or
    once the process `while_running` has ended, what a last call gives."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and (while_running is None or while_running.poll() is None):
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return condition()


def build_dir():
    return os.environ.get("VNT_BUILD_DIR") or str(Path(__file__).resolve().parents[2] / "build" / "win32")


class WineTestCase(unittest.TestCase):
    """Each case runs the real Vnt.exe in a fresh folder of the shared private prefix."""

    wine = None

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine(build_dir(), from_template=True)
        cls.wine.start()

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()

    def setUp(self):
        self.fresh()

    def fresh(self):
        """The shared prefix as each case starts from: an empty desktop."""
        self.wine.restore_desktop()

    @contextlib.contextmanager
    def case(self, *args, **params):
        """One case of a table: a sub-test that starts from a fresh prefix (`fresh`)."""
        with self.subTest(*args, **params):
            self.fresh()
            yield

    # folders and files

    def new_folder(self, name=None, settings=None):
        """A fresh folder C:\\tests\\NAME holding Vnt.exe and, when given, the settings bytes."""
        folder = self.wine.prefix / "drive_c" / "tests" / (name or self.id().rsplit(".", 1)[-1])
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        shutil.copy(self.wine.exe, folder / "Vnt.exe")
        if settings is not None:
            (folder / "Vnt.ini").write_bytes(settings)
        return folder

    def failing_folder(self, name=None):
        """A fresh folder whose settings file can't be written: a folder is in its place."""
        folder = self.new_folder(name)
        (folder / "Vnt.ini").mkdir()
        return folder

    def exe_path(self, folder):
        return self.wine.windows_path(folder / "Vnt.exe")

    # running Vnt.exe

    def run_to_end(self, folder, *args, extra_env=None, preexec=None, exe=None):
        """Runs Vnt.exe (`exe`: the path to start it by, if not its Windows path), which must end
        by itself with exit code 0."""
        process = self.wine.start_program(exe or self.exe_path(folder), *args,
                                          extra_env=extra_env, preexec=preexec)
        try:
            code = process.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.kill_vnt(process)
            self.fail("Vnt.exe did not end by itself (a window waits?)")
        self.assertEqual(code, 0)

    def run_failing(self, folder, *, close_with="ok", extra_env=None, preexec=None, exe=None,
                    hooked=None, started=None):
        """Runs Vnt.exe into a failure; returns the error box's and the window's facts after
        pressing OK in the box, then ends the program with its button (or by closing it).
        hooked: a probe command and its first argument (such as ("vanish", KEY)) that starts
        the program with its hook in place. started: a function of the exe's path that starts
        it through a helper reporting exit_code=N as the probe does."""
        exe = exe or self.exe_path(folder)
        if hooked:
            process = self.wine.start_probe(*hooked, RUN_TIMEOUT * 1000, exe)
        elif started:
            process = started(exe)
        else:
            process = self.wine.start_program(exe, extra_env=extra_env, preexec=preexec)
        try:
            box = self.wine.probe("msgbox", 60000, "ok", timeout=RUN_TIMEOUT)
            self.assertEqual(box["exit"], ["0"], "no error box appeared")
            window = self.wine.probe("window", WINDOW_CLASS, CAPTION, 30000)
            self.assertEqual(window["exit"], ["0"], "the window did not stay")
            # The window waits for the user: the program still runs after the probe read the
            # window's fonts inside it, well after the box closed.
            self.assertNotIn("font_error", window)
            self.assertIsNone(process.poll(), "the program ended without waiting for OK")
            if close_with == "ok":
                self.assertEqual(self.wine.probe("click", WINDOW_CLASS, CAPTION, "OK", 10000)["exit"], ["0"])
            else:
                self.assertEqual(self.wine.probe("close", WINDOW_CLASS, CAPTION, 10000)["exit"], ["0"])
            if hooked or started:
                self.assertEqual(self.wine.finish_probe(process, RUN_TIMEOUT)["exit_code"], ["0"])
            else:
                self.assertEqual(process.wait(timeout=RUN_TIMEOUT), 0)
        finally:
            self.kill_vnt(process)
        return box, window

    @contextlib.contextmanager
    def helper_running(self, tool, *args, after_ready=()):
        """Runs the helper `tool` with `args`, the path of a file it writes once it is in its
        state (holder.exe, marker.exe) and `after_ready` while the block runs; fails when it
        ends first."""
        ready = self.wine.prefix / "drive_c" / (tool + "-ready")
        ready.unlink(missing_ok=True)
        helper = self.wine.start_program(self.wine.tool(tool), *args,
                                         self.wine.windows_path(ready), *after_ready)
        try:
            self.wait_until(ready.exists, f"{tool} was not ready", while_running=helper)
            yield helper
        finally:
            self.kill_vnt(helper)

    def holding(self, path, access, share, milliseconds=120000, released_by=None):
        """Another program holds `path` open (access "read" or "write", sharing letters r w d)
        while the block runs: for `milliseconds`, or, given `released_by` (a path in the
        prefix), until that file exists and then `milliseconds` more."""
        release = [self.wine.windows_path(released_by)] if released_by else []
        return self.helper_running("holder.exe", self.wine.windows_path(path), milliseconds,
                                   access, share, after_ready=release)

    def wait_until(self, condition, message, seconds=60, while_running=None):
        """What `condition` gives once it is true (see `poll`); fails with `message` after
        `seconds`, or once the process `while_running` has ended."""
        value = poll(condition, seconds, while_running)
        if not value and while_running is not None and while_running.poll() is not None:
            self.fail(f"{message}: the process ended first")
        self.assertTrue(value, message)
        return value

    def wait_gone(self, *paths):
        """Waits until none of `paths` exists, as long as the hidden removal command retries."""
        poll(lambda: not any(p.exists() for p in paths), REMOVAL_BOUND)
        self.assertEqual([p.name for p in paths if p.exists()], [])

    def wait_removal_ended(self):
        """Waits until no hidden removal command (the command interpreter or its delay) runs in
        the prefix: at once when none was started."""
        quiet = self.wine.probe("quiet", REMOVAL_BOUND * 1000, *REMOVAL_PROGRAMS,
                                timeout=REMOVAL_BOUND + 30)
        self.assertEqual(quiet["exit"], ["0"], f"still running: {quiet.get('running')}")

    def kill_vnt(self, process):
        if getattr(process, "output", None):
            process.output.close()
        if process.poll() is None:
            process.kill()
            process.wait()

    def relayed_calls(self, folder, functions, exe=None):
        """Runs Vnt.exe under Wine's relay trace of `functions` ("dll.Function", the dll's name
        as the trace shows it, such as KERNEL32) and returns the calls the program itself made,
        in order: (function, arguments as the trace shows them)."""
        # Read before the run: a run that removes itself leaves no file to read.
        low, high = image_range(folder / "Vnt.exe")
        self.wine.reg_add(DEBUG_KEY, "RelayInclude", "REG_SZ",
                          ";".join(functions + [RUN_MARK_CALL]))
        try:
            result = self.wine.wine(exe or self.exe_path(folder), extra_env={"WINEDEBUG": "+relay"},
                                    timeout=RUN_TIMEOUT)
        finally:
            self.wine.wine("reg", "delete", DEBUG_KEY, "/v", "RelayInclude", "/f", check=True)
        self.assertEqual(result.returncode, 0)
        return program_calls(result.stdout, (low, high), functions)

    def assertErrorBox(self, box, text, button="OK"):
        self.assertEqual(box["count"], ["1"])
        self.assertEqual(box["caption"], [CAPTION])
        self.assertEqual(box["text"], [text])
        self.assertEqual(box["button"], [button])
        self.assertEqual(box["icon"], ["1"])


# The call by which the program makes its run's mark, on its own thread, in every run: other
# programs of the session (the desktop) load at the same address, and a run that shows nothing
# makes no window.
RUN_MARK_CALL = "KERNEL32.CreateMutexW"


def makes_run_mark(function, args):
    """Whether a traced call ("dll.Function", its arguments) makes the program's run mark."""
    return function == RUN_MARK_CALL and "Vantrel-" in args


# Wine's relay trace: a call and the address it returns to.
RELAY_CALL = re.compile(r"^([0-9a-f]+):Call (\w+)\.(\w+)\((.*)\) ret=([0-9a-f]{8})$")
DEBUG_KEY = "HKCU\\Software\\Wine\\Debug"


def relay_arguments(text):
    """A relay trace's arguments: a string one (`0011aa30 L"..."`) as its text, another as it is
    (a pointer or number in hexadecimal, a null string as "00000000")."""
    args = []
    for match in re.finditer(r'[0-9a-f]{8}(?: L"((?:[^"\\]|\\.)*)")?', text):
        if match.group(1) is not None:
            args.append(re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(
                m.group(1), m.group(1)), match.group(1)))
        else:
            args.append(match.group(0))
    return args


def program_calls(trace, image, functions):
    """The calls of `functions` that the program made, in order, from the bytes of a relay trace
    that also holds RUN_MARK_CALL: (function, arguments as the trace shows them). `image`: the
    program's (low, high) addresses, from image_range."""
    low, high = image
    calls = []
    for line in trace.decode("latin-1").splitlines():
        match = RELAY_CALL.match(line.strip())
        if match and low <= int(match[5], 16) < high:
            calls.append((match[1], match[2] + "." + match[3], match[4]))
    # Other programs of the session (the desktop, a starter) load at the same address: keep the
    # thread that made the program's run mark (a run that shows nothing makes no window).
    threads = {t for t, function, args in calls if makes_run_mark(function, args)}
    if len(threads) != 1:
        raise AssertionError(f"not one thread made the run's mark: {calls}")
    return [(function, args) for t, function, args in calls
            if t in threads and function in functions]


def image_range(exe):
    """The addresses of the exe's image when loaded: ImageBase and SizeOfImage of its PE32
    optional header."""
    data = Path(exe).read_bytes()
    optional = struct.unpack_from("<I", data, 0x3C)[0] + 24
    base, = struct.unpack_from("<I", data, optional + 28)
    size, = struct.unpack_from("<I", data, optional + 56)
    return base, base + size


WS_EX_TOOLWINDOW, WS_EX_APPWINDOW = 0x80, 0x40000


def has_taskbar_button(window):
    """The taskbar's rule: a visible window that is unowned and not a tool window, or that asks
    for a button (WS_EX_APPWINDOW)."""
    return window["visible"] and ((window["owner"] == 0 and not window["exstyle"] & WS_EX_TOOLWINDOW)
                                  or bool(window["exstyle"] & WS_EX_APPWINDOW))


def file_size_limit(limit_bytes):
    """For preexec: writes past `limit_bytes` fail (as on a full disk) instead of killing."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
    return apply


def memory_limit(limit_bytes):
    """For preexec: the process may hold at most `limit_bytes` of writable memory (RLIMIT_DATA),
    so an allocation past it fails inside the program as on a machine out of memory. Wine
    reserves most of the address space up front without access (2.6 GB here, so RLIMIT_AS would
    stop it starting); RLIMIT_DATA counts only what it makes writable (26 MB for a run)."""
    def apply():
        resource.setrlimit(resource.RLIMIT_DATA, (limit_bytes, limit_bytes))
    return apply


@functools.lru_cache(maxsize=None)
def lnkinfo_escapes():
    """lnkinfo 20181227 (Debian 12) prints every field as it is; later versions (20240423 in
    Debian 13) print all but the description escaped: "\\" as "\\\\", control characters as \\xNN."""
    banner = subprocess.run(["lnkinfo", "-V"], capture_output=True).stdout.decode("ascii", "replace")
    return int(re.search(r"\b(\d{8})\b", banner).group(1)) > 20181227


def unescape_lnkinfo(text):
    return re.sub(r"\\(\\|x[0-9A-Fa-f]{2})",
                  lambda m: "\\" if m.group(1) == "\\" else chr(int(m.group(1)[1:], 16)), text)


def read_shortcut(path):
    """The fields of a saved shortcut as lnkinfo, an independent parser, reads them."""
    info = subprocess.run(["lnkinfo", str(path)], check=True, capture_output=True).stdout
    fields = {}
    section = info.decode("utf-8", "replace").split("Link target identifier:")[0]
    for line in section.splitlines():
        key, sep, value = line.strip().partition(":")
        if sep and line.startswith("\t") and not line.startswith("\t\t"):
            key, value = key.strip(), value[1:] if value.startswith(" ") else value
            escaped = lnkinfo_escapes() and key != "Description"
            fields[key] = unescape_lnkinfo(value) if escaped else value
    return fields
