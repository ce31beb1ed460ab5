#!/usr/bin/env python3
"""`make try`: what players get from a settings file, shown by the real Vnt.exe under Wine.

    python3 scripts/try_settings.py --ini Vnt.ini [--install-dir C:\\Games\\OFP]
        [--code-page 1252] [--exe build/win32/Vnt.exe] [--build build/win32]

The program runs in a throw-away Wine prefix inside the build tree (the tests' lab), under the
given ANSI code page. The registry value it reads is found by watching the run (Wine's relay
trace of its registry calls) and is then set to a stand-in install folder holding the target
file; the run after that is the one shown: the saved shortcut's fields as lnkinfo reads them
back, or the error box's text, and what the removal did. Warnings name what the program takes
but a community surely did not mean, and what no player's registry or disk can hold: the
registry names and the target come from the runs (the names and the path the program itself
asked for, traced), and each warning names its line of the file, found by the file format's
rules (encoding, line ends, the first line of a name). Exit code 0: the shortcut was saved
without a box; 1: it was not; 2: the try itself could not run. ./try.sh runs it.
"""
import argparse
import contextlib
import fcntl
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path, PureWindowsPath

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import winelab  # noqa: E402
from winelab import Wine  # noqa: E402

MAX_SETTINGS_BYTES = 64 << 20  # the largest settings file Vnt.exe reads
PREFIX_NAME = "try-prefix"
RUN_FOLDER = "Vantrel"  # C:\Vantrel, where the shown run's Vnt.exe and Vnt.ini lie
GAMES = "C:\\Games"
RUN_TIMEOUT = 90  # seconds; a run that neither ends nor shows a box is stopped
# The folders of the program's own files in the try's runs, and the desktop's (lower case).
OWN_FOLDERS = tuple(f"c:\\{name}\\" for name in
                    ("vantrel", "vantrel-second", "vantrel-default", "users"))

# A locale whose ANSI code page Wine takes for the process (LC_ALL), per code page.
CODE_PAGE_LOCALES = {
    "874": "th_TH", "932": "ja_JP", "936": "zh_CN", "949": "ko_KR", "950": "zh_TW",
    "1250": "pl_PL", "1251": "ru_RU", "1252": "fr_FR", "1253": "el_GR", "1254": "tr_TR",
    "1255": "he_IL", "1256": "ar_EG", "1257": "lt_LT", "1258": "vi_VN",
}

# The predefined registry roots, by the handle value a program passes for them.
ROOT_HANDLES = {
    0x80000000: "HKEY_CLASSES_ROOT", 0x80000001: "HKEY_CURRENT_USER",
    0x80000002: "HKEY_LOCAL_MACHINE", 0x80000003: "HKEY_USERS",
    0x80000004: "HKEY_PERFORMANCE_DATA", 0x80000005: "HKEY_CURRENT_CONFIG",
    0x80000006: "HKEY_DYN_DATA",
}
# The calls watched, under each name Wine's relay trace may give them: the registry reads, and
# the opens of files, among them the one that reads the identity of the shortcut's target.
REGISTRY_FUNCTIONS = ("RegOpenKeyExW", "RegQueryValueExW")
WATCHED = [f"{dll}.{function}" for dll in ("advapi32", "kernelbase")
           for function in REGISTRY_FUNCTIONS] + \
    [f"{dll}.CreateFileW" for dll in ("KERNEL32", "kernelbase")]
IDENTITY_ACCESS = 0x80  # FILE_READ_ATTRIBUTES: the open that only reads a file's identity
RELAY_RETURN = re.compile(
    r"^([0-9a-f]+):Ret  (\w+)\.(\w+)\(\) retval=([0-9a-f]+) ret=([0-9a-f]{8})$")
WIDE_STRING = re.compile(r'L"((?:[^"\\]|\\.)*)"(\.\.\.)?')
ADDRESS = re.compile(r"(?<![\d.])\d{1,3}(?:\.\d{1,3}){3}(?![\d.])")


class TryError(Exception):
    """The try itself could not run (not a fault of the settings file)."""


# --- what one run did ---------------------------------------------------------------------


@dataclass
class WatchedCall:
    function: str  # RegOpenKeyExW, RegQueryValueExW or CreateFileW
    handle: int  # the first argument (for a key's open, the root)
    text: str  # the key path, the value name or the file's path
    result: int  # the call's return code (0: done; for CreateFileW the handle)
    access: int = 0  # for CreateFileW, the access asked for


@dataclass
class Run:
    calls: list = field(default_factory=list)
    box: str = None  # the error box's text
    link_name: str = None  # the file name of the shortcut saved on the desktop
    link: dict = None  # its fields as lnkinfo reads them
    files_left: list = field(default_factory=list)  # of the program's folder, after the run
    exit_code: int = 0

    def opened_key(self):
        """(root handle, key path, result) of the program's first open of a key."""
        opens = [c for c in self.calls if c.function == "RegOpenKeyExW"]
        return (opens[0].handle, opens[0].text, opens[0].result) if opens else None

    def queried_value(self):
        queries = [c for c in self.calls if c.function == "RegQueryValueExW"]
        return queries[0].text if queries else None

    def meant_target(self):
        """The path of the shortcut's target as the program meant it, in its own letters: the
        first file whose identity it reads outside its own folder and the desktop (its check of
        the saved shortcut reads the meant target first, then the one read back)."""
        for call in self.calls:
            if call.function == "CreateFileW" and call.access == IDENTITY_ACCESS:
                if not call.text.lower().startswith(OWN_FOLDERS):
                    return call.text
        return None


def unescape_relay(text):
    """A string as Wine's trace prints it: \\\\, \\", \\n, \\r, \\t, and \\XXXX for the rest."""
    def one(match):
        code = match.group(1)
        return {"n": "\n", "r": "\r", "t": "\t"}.get(code, code) if len(code) == 1 \
            else chr(int(code, 16))
    units = re.sub(r"\\([0-9a-fA-F]{4}|.)", one, text)
    return units.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")


def watched_calls(trace, image):
    """The watched calls the program itself made, in order: those returning into its image,
    on the thread that made its run's mark (the desktop's process, which a first run starts with
    the same trace, lies at the same address)."""
    low, high = image
    own = []  # the calls and returns into the program's image, in the trace's order
    for line in trace.decode("latin-1").splitlines():
        match = winelab.RELAY_CALL.match(line.strip()) or RELAY_RETURN.match(line.strip())
        if match and low <= int(match[5], 16) < high:
            own.append(match)
    threads = {m[1] for m in own if m.re is winelab.RELAY_CALL
               and winelab.makes_run_mark(m[2] + "." + m[3], m[4])}
    pending, done = {}, []
    for match in own:
        if match[1] not in threads or match[3] not in (*REGISTRY_FUNCTIONS, "CreateFileW"):
            continue
        if match.re is winelab.RELAY_CALL:
            strings = WIDE_STRING.findall(match[4])
            if strings and strings[0][1] and match[3] == "CreateFileW":
                continue  # a path cut short: not the one the try follows
            if strings and strings[0][1]:
                raise TryError("a registry name longer than Wine's trace shows: the try "
                               "cannot follow it")
            arguments = match[4].split(",")
            handle = int(arguments[0].split()[0], 16)
            text = unescape_relay(strings[0][0]) if strings else ""
            access = int(arguments[-6], 16) if match[3] == "CreateFileW" else 0
            pending[match[3]] = WatchedCall(match[3], handle, text, -1, access)
        elif match[3] in pending:
            call = pending.pop(match[3])
            call.result = int(match[4], 16)
            done.append(call)
    return done


# --- the lab ------------------------------------------------------------------------------


class Lab:
    """The try's prefix: its registry as made by wineboot at the start of every try, the
    folders the try made removed at its end."""

    def __init__(self, build, exe, code_page):
        self.wine = Wine(build, name=PREFIX_NAME)
        self.exe = Path(exe)
        self.image = winelab.image_range(self.exe)
        self.code_page = code_page
        self.env = {"LC_ALL": CODE_PAGE_LOCALES[code_page] + ".UTF-8",
                    "LOCPATH": str(locale_folder(self.wine.build_dir, code_page))}
        self.made = []  # paths the try made in the prefix, removed at the end

    @property
    def drive_c(self):
        return self.wine.prefix / "drive_c"

    def start(self):
        pristine = self.wine.prefix.with_name(PREFIX_NAME + "-registry")
        if not (pristine / "system.reg").exists():
            shutil.rmtree(self.wine.prefix, ignore_errors=True)  # made again below, untouched
            self.wine.start()
            pristine.mkdir(exist_ok=True)
            for name in ("system.reg", "user.reg", "userdef.reg"):
                shutil.copy(self.wine.prefix / name, pristine / name)
        else:
            # A server left by a try that was killed would keep its own registry: end it first.
            self.wine.stop()
            for name in ("system.reg", "user.reg", "userdef.reg"):
                shutil.copy(pristine / name, self.wine.prefix / name)
            self.wine.start()
        self.wine.reg_add(winelab.DEBUG_KEY, "RelayInclude", "REG_SZ",
                          ";".join(WATCHED + [winelab.RUN_MARK_CALL]))

    def stop(self):
        for path in reversed(self.made):
            if path.is_dir():
                shutil.rmtree(path, ignore_errors=True)
            else:
                path.unlink(missing_ok=True)
        self.wine.restore_desktop()
        self.wine.stop()

    def unix_path(self, windows_path):
        """Where a path of drive C lies in the prefix: each part matched without regard to
        case, as Windows finds it; None when it is not on drive C or leaves it."""
        path = PureWindowsPath(windows_path)
        if path.drive.upper() != "C:" or not path.root:
            return None
        where = self.drive_c
        for part in path.parts[1:]:
            if part in (".", ".."):
                return None
            found = [e for e in where.iterdir() if e.name.lower() == part.lower()] \
                if where.is_dir() else []
            where = found[0] if found else where / part
        return where

    def make(self, path, is_file=False):
        """Makes a folder (or an empty file) and the folders above it, remembering each."""
        missing = [p for p in [path, *path.parents] if not p.exists()]
        for p in reversed(missing):
            if p == path and is_file:
                p.touch()
            else:
                p.mkdir()
            self.made.append(p)

    def run(self, settings, folder_name):
        """One run of Vnt.exe beside those settings bytes (none: no settings file), with a
        fresh desktop; an error box is answered with OK and the window closed with its
        button, as a player would."""
        folder = self.drive_c / folder_name
        shutil.rmtree(folder, ignore_errors=True)
        self.make(folder)
        shutil.copy(self.exe, folder / "Vnt.exe")
        if settings is not None:
            (folder / "Vnt.ini").write_bytes(settings)
        self.wine.restore_desktop()
        run = Run()
        with tempfile.TemporaryFile(dir=self.wine.build_dir) as trace:
            process = subprocess.Popen(
                ["wine", self.wine.windows_path(folder / "Vnt.exe")],
                env=dict(self.wine.env, WINEDEBUG="+relay", **self.env),
                stdin=subprocess.DEVNULL, stdout=trace, stderr=subprocess.STDOUT,
                cwd=self.drive_c)
            try:
                run.box = self._answer_box(process)
                run.exit_code = process.wait(timeout=RUN_TIMEOUT)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                    raise TryError("Vnt.exe neither ended nor showed a box in "
                                   f"{RUN_TIMEOUT} s")
            trace.seek(0)
            run.calls = watched_calls(trace.read(), self.image)
        quiet = self.wine.probe("quiet", winelab.REMOVAL_BOUND * 1000, *winelab.REMOVAL_PROGRAMS,
                                timeout=winelab.REMOVAL_BOUND + 30)
        if quiet["exit"] != ["0"]:
            raise TryError(f"the removal command still runs: {quiet.get('running')}")
        links = sorted(self.wine.desktop().glob("*.lnk"))
        if links:
            run.link_name = links[0].name
            run.link = read_link(links[0], self.code_page)
        run.files_left = sorted(p.name for p in folder.iterdir())
        return run

    def trial(self, settings, *arguments):
        """Runs VntTry.exe with the arguments before the path of a Vnt.ini holding the settings
        bytes, under this code page; its exit code and what it wrote."""
        folder = self.drive_c / "Vantrel-trial"
        shutil.rmtree(folder, ignore_errors=True)
        self.make(folder)
        (folder / "Vnt.ini").write_bytes(settings)
        shutil.copy(trial_exe(self.exe), folder / "VntTry.exe")
        with tempfile.TemporaryFile(dir=self.wine.build_dir) as output:
            ran = subprocess.run(
                ["wine", self.wine.windows_path(folder / "VntTry.exe"), *arguments[:1],
                 self.wine.windows_path(folder / "Vnt.ini"), *arguments[1:]],
                env=dict(self.wine.env, **self.env), stdin=subprocess.DEVNULL, stdout=output,
                stderr=subprocess.DEVNULL, cwd=self.drive_c, timeout=RUN_TIMEOUT)
            output.seek(0)
            return ran.returncode, output.read().decode("utf-8", "replace")

    def findings(self, settings, box=None):
        """The findings of VntTry.exe's rules on the settings bytes, read as this code page's
        Windows reads them; with `box`, what that error box means too."""
        code, text = self.trial(settings, "/findings", *([box] if box is not None else []))
        if code != 0:
            raise TryError(f"VntTry.exe could not read the settings (exit code {code})")
        try:
            result = json.loads(text)
        except ValueError:
            raise TryError(f"VntTry.exe gave no findings: {text[:200]!r}")
        return Findings(result["encoding"], result["findings"])

    def _answer_box(self, process):
        """The error box's text, after pressing its OK and the window's; None when the program
        ended without one."""
        deadline = time.monotonic() + RUN_TIMEOUT
        while process.poll() is None and time.monotonic() < deadline:
            box = self.wine.probe("msgbox", 300, "ok")
            if box["exit"] == ["0"]:
                self.wine.probe("click", winelab.WINDOW_CLASS, winelab.CAPTION, "OK", 10000)
                return box.get("text", [""])[0]
        return None

    def value(self, root, key_path, value_name):
        """The string a value holds in the prefix as wineboot made it; None when there is none."""
        key = ROOT_HANDLES[root] + ("\\" + key_path if key_path else "")
        found = self.wine.wine("reg", "query", key,
                               *(["/v", value_name] if value_name else ["/ve"]))
        if found.returncode != 0:
            return None
        for line in found.stdout.decode("utf-8", "replace").splitlines():
            held = re.match(r"^ {4}(.*?) {4}(REG_\w+) {4}(.*)$", line)
            if held:
                return held[3]
        return None

    def set_value(self, root, key_path, value_name, data):
        """Sets the string value (the key's default value for the name ""; only the key for
        None) through Wine's reg; False when Wine takes no such key."""
        key = ROOT_HANDLES[root] + ("\\" + key_path if key_path else "")
        args = ["reg", "add", key, "/f"]
        if value_name is not None:
            args += ["/t", "REG_SZ", *(["/v", value_name] if value_name else ["/ve"]), "/d", data]
        return self.wine.wine(*args).returncode == 0


def read_link(path, code_page):
    """The fields of a saved shortcut as lnkinfo reads them back, its ANSI strings (the target's
    path) read in the try's code page, so that every field shows its real letters."""
    info = subprocess.run(["lnkinfo", "-c", f"windows-{code_page}", str(path)], check=True,
                          capture_output=True).stdout
    fields = {}
    for line in info.decode("utf-8", "replace").split("Link target identifier:")[0].splitlines():
        key, sep, value = line.strip().partition(":")
        if sep and line.startswith("\t") and not line.startswith("\t\t"):
            key, value = key.strip(), value[1:] if value.startswith(" ") else value
            escaped = winelab.lnkinfo_escapes() and key != "Description"
            fields[key] = winelab.unescape_lnkinfo(value) if escaped else value
    return fields


def locale_folder(build, code_page):
    """The compiled locale of that code page (LOCPATH), made once in the build tree: Wine
    names Unix files outside ASCII by it."""
    folder = Path(build) / "try-locales"
    language = CODE_PAGE_LOCALES[code_page]
    if not (folder / f"{language}.UTF-8").is_dir():
        folder.mkdir(parents=True, exist_ok=True)
        made = subprocess.run(["localedef", "-i", language, "-f", "UTF-8",
                               str(folder / f"{language}.UTF-8")], capture_output=True)
        if not (folder / f"{language}.UTF-8").is_dir():
            raise TryError(f"localedef could not make {language}.UTF-8 (the package locales "
                           f"holds its source): {made.stderr.decode(errors='replace')}")
    return folder


@contextlib.contextmanager
def lab_session(build, exe, code_page):
    """The lab for one try, one try at a time per build tree; its temporary files inside the
    build tree too."""
    build = Path(build).resolve()
    build.mkdir(parents=True, exist_ok=True)
    with open(build / (PREFIX_NAME + ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        saved_tempdir, tempfile.tempdir = tempfile.tempdir, str(build)
        lab = Lab(build, exe, code_page)
        try:
            lab.start()
            yield lab
        finally:
            try:
                lab.stop()
            finally:
                tempfile.tempdir = saved_tempdir


# --- the rules, as VntTry.exe applies them --------------------------------------------------


@dataclass
class Findings:
    """The settings file as the program reads it, by the rules VntTry.exe applies: its encoding
    and each finding (grade, setting, and the text that names its line and the fix)."""
    encoding: str
    found: list

    def refused(self, setting=None):
        return [f for f in self.found if f["grade"] == "refused"
                and (setting is None or f["setting"] == setting)]

    def advice(self):
        return [f for f in self.found if f["grade"] == "advice"]


# --- the try ------------------------------------------------------------------------------


def stand_in_folder(key_path):
    """C:\\Games\\ and the key's last part (in a form Windows can name a folder)."""
    parts = [p for p in key_path.split("\\") if p.strip(" .\"")]
    name = re.sub(r'[<>:"/|?*\x00-\x1f]', "_", parts[-1].strip(' ."')) if parts else "Game"
    return f"{GAMES}\\{name or 'Game'}"


def below_install_folder(meant, install_folder):
    """The part of the meant target the program added to the install folder (from
    shortcut_exe): "\\GAME.EXE"; None when the meant path is not below that folder."""
    if not install_folder:
        return re.sub(r"^[A-Za-z]:", "", meant)
    if meant.lower().startswith(install_folder.rstrip("\\").lower()):
        return meant[len(install_folder.rstrip("\\")):]
    return None


@dataclass
class Outcome:
    """What the try found: the shown run, the registry value it read, the findings."""
    run: Run
    registry: str  # the value the program read, in words
    install_dir: str  # the stand-in folder set, or None when none could be
    findings: Findings = None
    below: str = None  # the target's path below the install folder, as the program meant it
    held: str = None  # what the value held before the try set its stand-in
    made_target: bool = False  # whether the try made the target file in the stand-in folder

    @property
    def players_get_it(self):
        """The shortcut as meant: saved without a box, the program ended well, nothing
        refused."""
        return self.run.link is not None and self.run.box is None and \
            self.run.exit_code == 0 and not self.findings.refused()

    def _left(self, name, removal_extension):
        """True when the file stays, by its name or by the name the removal gave it."""
        return any(n == name or (n.lower().startswith("vnt-removal-")
                                 and n.lower().endswith(removal_extension))
                   for n in self.run.files_left)

    @property
    def exe_deleted(self):
        return not self._left("Vnt.exe", ".tmp")

    @property
    def ini_deleted(self):
        return not self._left("Vnt.ini", ".ini")


def try_settings(data, build, exe, install_dir=None, code_page="1252"):
    """Runs Vnt.exe on the settings bytes and returns the Outcome."""
    if code_page not in CODE_PAGE_LOCALES:
        raise TryError(f"CODE_PAGE {code_page}: the try knows the ANSI code pages "
                       + ", ".join(sorted(CODE_PAGE_LOCALES, key=int)))
    with lab_session(build, exe, code_page) as lab:
        if install_dir is not None:
            check_install_dir(lab, install_dir)
            install_dir = install_dir.rstrip("\\")
        findings = lab.findings(data)
        # First, as on a machine without the game: which key does the program open?
        run = lab.run(data, RUN_FOLDER)
        outcome = Outcome(run, "nothing: the run stopped before it", None, findings)
        opened = run.opened_key()
        if opened and opened[0] not in ROOT_HANDLES:
            outcome.registry = "nothing: reg_root_key names no registry root"
        elif opened:
            set_stand_in(lab, outcome, data, install_dir)
        if outcome.run.box is not None:
            outcome.findings = lab.findings(data, outcome.run.box)
        return outcome


def set_stand_in(lab, outcome, data, install_dir):
    """Sets the value the program asks for to a stand-in install folder holding the target
    file the program means (unless the rules refuse shortcut_exe), and makes the shown run."""
    root, key_path, result = outcome.run.opened_key()
    first, chosen = outcome.run, install_dir or stand_in_folder(key_path)
    key = ROOT_HANDLES[root] + ("\\" + key_path if key_path else "")
    value = first.queried_value()
    if result != 0 and lab.set_value(root, key_path, None, None):
        # The key exists now: which value does the program ask it for?
        value = lab.run(data, "Vantrel-second").queried_value()
    outcome.held = lab.value(root, key_path, value) if value is not None else None
    if value is None or not lab.set_value(root, key_path, value, chosen):
        outcome.registry = f"{key}: the try could not write a value there"
        return
    outcome.registry = f"{key}, value {value or '(default)'}"
    outcome.install_dir = chosen
    meant = first.meant_target()
    outcome.below = below_install_folder(meant, outcome.held or "") if meant else None
    lab.make(lab.unix_path(chosen))
    if outcome.below and outcome.below.split("\\")[-1] and \
            not outcome.findings.refused("shortcut_exe"):
        target = lab.unix_path(chosen + outcome.below)
        if target is not None:
            lab.make(target, is_file=True)
            outcome.made_target = True
    outcome.run = lab.run(data, RUN_FOLDER)
    if outcome.run.queried_value() != value:
        outcome.registry += ": the run did not read it"


def check_install_dir(lab, install_dir):
    path = PureWindowsPath(install_dir)
    if path.drive.upper() != "C:" or not path.root or len(path.parts) < 2 \
            or lab.unix_path(install_dir) is None:
        raise TryError(f"INSTALL_DIR {install_dir}: give a folder on drive C, such as "
                       "C:\\Games\\Operation Flashpoint")
    if any(re.search(r'[<>:"/|?*\x00-\x1f]', part) for part in path.parts[1:]):
        raise TryError(f"INSTALL_DIR {install_dir} holds a character Windows takes in no "
                       "folder name")


# --- the report ---------------------------------------------------------------------------


def shown(text):
    """A text as one line of the table: control characters as \\xNN."""
    return re.sub(r"[\x00-\x1f\x7f]", lambda m: f"\\x{ord(m.group()):02X}", text)


def report(outcome, ini):
    """The table a community reads, then the findings, refused first."""
    run = outcome.run
    rows = [("settings file", f"{ini} ({outcome.findings.encoding})"),
            ("registry value read", outcome.registry)]
    if outcome.held:
        rows.append(("value on the machine", f"{outcome.held} (Windows' own value, as Wine "
                     "holds it; the try set the stand-in below in its place)"))
    if outcome.install_dir:
        rows.append(("stand-in install folder", outcome.install_dir))
    if run.box is not None:
        rows.append(("error box", run.box))
    elif not run.link:
        rows.append(("shortcut", "none saved"))
    else:
        link = run.link
        rows += [("shortcut on the desktop", run.link_name),
                 ("target", link.get("Local path", "(none)")),
                 *meant_row(outcome),
                 *([("target file", "made by the try: check that this is the game's own file "
                     "name")] if outcome.made_target else []),
                 ("working folder", link.get("Working directory", "")),
                 ("arguments", link.get("Command line arguments", "")),
                 ("description", link.get("Description", "")),
                 ("icon location", link.get("Icon location", "(the target's own icon)")),
                 ("icon index", link.get("Icon index", "0"))]
    if run.exit_code != 0:
        rows.append(("exit code", f"{run.exit_code} (the program failed)"))
    rows.append(("removal", removal(outcome)))
    width = max(len(label) for label, _ in rows)
    lines = [f"{label.ljust(width)}  {shown(value)}" for label, value in rows]
    if run.link and "?" in run.link.get("Local path", "") \
            and "?" not in run.link.get("Working directory", ""):
        lines.append("(Wine keeps a target in the ANSI code page only: a ? stands for a letter "
                     "outside it, which Windows keeps)")
    lines += [f"{f['grade']}: {f['text']}" for f in outcome.findings.found]
    return lines


def meant_row(outcome):
    """The target as the program meant it, where the shortcut holds another form of it (the
    short form Wine's shell needs for letters outside the ANSI code page)."""
    target = outcome.run.link.get("Local path", "")
    if not (outcome.below and outcome.install_dir):
        return []
    meant = outcome.install_dir + outcome.below
    return [] if meant.lower() == target.lower() else [("target as meant", meant)]


def removal(outcome):
    """What became of Vnt.exe and Vnt.ini, each as it is."""
    exe, ini = outcome.exe_deleted, outcome.ini_deleted
    others = [n for n in outcome.run.files_left if n not in ("Vnt.exe", "Vnt.ini")]
    if exe and ini:
        said = "Vnt.exe and Vnt.ini deleted"
    elif exe or ini:
        said = f"{'Vnt.exe' if exe else 'Vnt.ini'} deleted, {'Vnt.ini' if exe else 'Vnt.exe'} stays"
    else:
        said = "none: Vnt.exe and Vnt.ini stay"
    return said + (f" ({', '.join(others)} too)" if others else "")


def counted(count, what):
    return f"{count} {what}" if count == 1 else f"{count} {what}s"


def verdict(outcome):
    run, findings = outcome.run, outcome.findings
    if run.box is not None:
        return "the run showed the error box: players get no shortcut"
    if not run.link:
        return "the run saved no shortcut: players get none"
    if run.exit_code != 0:
        return "the program failed after saving its shortcut: players may get none"
    refused, advice = len(findings.refused()), len(findings.advice())
    if refused:
        return (f"refused: {counted(refused, 'finding')} where players get no shortcut, a dead "
                "one or not the one meant")
    return "the run saved its shortcut as meant" + (
        f", with {counted(advice, 'piece')} of advice" if advice else "")


def read_settings(path):
    """The settings file's bytes; refuses what is no file Vnt.exe could read."""
    path = Path(path)
    if not path.exists():
        raise TryError(f"INI {path} does not exist")
    if path.is_dir():
        raise TryError(f"INI {path} is a folder, not a settings file")
    if not path.is_file():
        raise TryError(f"INI {path} is not a file (a device or a pipe?)")
    try:
        with path.open("rb") as file:
            data = file.read(MAX_SETTINGS_BYTES + 1)
    except OSError as error:
        raise TryError(f"INI {path} cannot be read: {error.strerror}")
    if len(data) > MAX_SETTINGS_BYTES:
        raise TryError(f"INI {path} is larger than 64 MiB, the most Vnt.exe reads")
    return data


def check_tools(exe):
    """What the try needs before it starts: Wine, lnkinfo, and both programs built."""
    for tool, package in (("wine", "wine"), ("lnkinfo", "liblnk-utils")):
        if shutil.which(tool) is None:
            raise TryError(f"{tool} is not installed (Debian's package {package}; ./try.sh "
                           "installs it)")
    for program in (exe, trial_exe(exe)):
        if not Path(program).is_file():
            raise TryError(f"{program} does not exist: build it first (./try.sh builds it)")


def trial_exe(exe):
    """VntTry.exe, built beside Vnt.exe."""
    return Path(exe).with_name("VntTry.exe")


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ini", type=Path, required=True)
    parser.add_argument("--install-dir")
    parser.add_argument("--code-page", default="1252")
    parser.add_argument("--exe", type=Path, default=ROOT / "build" / "win32" / "Vnt.exe")
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "win32")
    return parser.parse_args(argv)


def main(argv):
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    args = parse_args(argv)
    try:
        data = read_settings(args.ini)
        check_tools(args.exe)
        outcome = try_settings(data, args.build, args.exe, args.install_dir or None,
                               args.code_page)
    except TryError as error:
        print(f"try: {error}", file=sys.stderr)
        return 2
    except Exception as error:  # the try itself failed: not the file's fault
        print(f"try: the try itself failed ({type(error).__name__}: {error})", file=sys.stderr)
        return 2
    print("\n".join(report(outcome, args.ini)))
    print(f"try: {verdict(outcome)}")
    return 0 if outcome.players_get_it else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
