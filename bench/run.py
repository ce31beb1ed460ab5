#!/usr/bin/env python3
"""`make bench`: Vnt.exe's run time, size and memory beside a floor and three peers, under Wine.

Usage: python3 bench/run.py [BUILD_DIR] [--baseline OLD/Vnt.exe] [--rounds N]
  BUILD_DIR   default build/win32; `make bench` builds it first
  --rounds    timed pairs per program (default 20): more narrow the medians, fewer save time
  --baseline  another build of Vnt.exe, timed in the same session, its runs interleaved with
              this build's; default $VNT_BASELINE (so `make bench VNT_BASELINE=...`)

Programs compared, each doing a full run's job (registry read + shortcut on the desktop):
  floor    bench/blank.exe, a do-nothing Win32 GUI program
  minimal  bench/peers/minimal.cpp, only the registry and shell link calls, the shortcut
           saved under a temporary name, read back and moved onto its name as Vnt.exe does
  minimal, saving only   the same without reading back: the job before that check
  NSIS     bench/peers/peer.nsi, a silent installer built here with makensis
  script   bench/peers/peer.vbs under Wine's cscript.exe
  Vnt.exe  a first run (no Vnt.ini) and a full run (Vnt.ini as a first run writes it)
  baseline the same two runs of the baseline exe, when one is given

Method, so the figures repeat: a private prefix of its own; one persistent wineserver for the
whole call; a helper holding a hidden window so the Wine desktop stays up between runs; one
untimed warm-up run of each program; the whole session (wineserver, desktop, every run) pinned
to one processor, the quietest; each timed run paired with a floor run just before it, and the
ratio of each pair reported (its median and range), so drift of the machine cancels out. A
round runs every program once, in reverse order every other round; two programs are compared
round by round (the quotient of their ratios to the floor), so a change of the program is
measured against a baseline with the same noise as the baseline against itself. After each
timed run the job's result is checked and removed, so a broken program can't look fast.

Warm session: the full run, the minimal program and the script (and the baseline's full run),
started from inside the Wine session by bench/starter.exe (CreateProcess, as a double click on
a running desktop starts a program: no `wine` launcher and no Unix process start around each
run) and timed from their start to their end, one of each per round, in reverse order every
other round; the full run is compared with each of the others in the same round (the quotient
of their times), with the floor's times beside them. There a part of the program that costs
1 ms is some 1.3% of a run, where the pairs above spread it over two starts through `wine`.

Settings scaling: full runs on settings files of growing length, up to one just under the
64 MiB the program accepts; a program that fails on that file is reported so, not measured.

Settings shapes: full runs on files of 16 MiB and just under 64 MiB of one shape each (many
lines, line ends only, one long line, a run of double-byte characters in code page 932, UTF-8,
UTF-16 LE and BE), the default settings at the end, so that every name is found last; each
beside a floor that reads the same file and converts it to UTF-16 once (read_floor.exe), and
its peak memory beside the same build's full run on the default file.

Peak memory is the Linux peak RSS of the wine process, which *is* the Windows process (the
wine loader execs into it), as GNU time reports it (%M). A Win32 runner reading
GetProcessMemoryInfo(PeakWorkingSetSize) does not work under Wine 8: it fills those counters
from the live Unix process, and once the child has ended it reports 0 (measured here).

Prints a Markdown report and writes it to BUILD_DIR/bench-results.md. Targets are shown as
pass/miss; none of them fails the call.
"""
import argparse
import itertools
import os
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from winelab import Wine, read_shortcut  # noqa: E402

PAIRS = 20  # timed pairs (floor, program) per program, unless --rounds says otherwise
WARM_ROUNDS = 40  # rounds of the warm session: some 0.3 s each
SCALING_RUNS = 5  # timed full runs per settings size
SCALING_LINES = [1_000, 100_000, 1_000_000]
SETTINGS_BOUND = 64 * 2**20  # bytes; the program refuses a larger settings file
RUN_TIMEOUT = 300  # seconds; a hung program is killed, and then fails its check
SHAPE_RUNS = 3  # timed runs per program, shape and size
SHAPE_SIZES = [16 * 2**20, SETTINGS_BOUND - 4096]
JAPANESE = {"LC_ALL": "ja_JP.UTF-8"}  # Wine takes code page 932 from it

KEY = "HKLM\\Software\\Codemasters\\Operation Flashpoint"
INSTALL_DIR = "C:\\Games\\Operation Flashpoint"
LINK = "[QS] OFP Server.lnk"
EXPECTED_LINK = {
    "Local path": INSTALL_DIR + "\\FLASHPOINTRESISTANCE.EXE",
    "Working directory": INSTALL_DIR + "\\",
    "Command line arguments":
        "-connect=192.0.2.10 -port=2302 -sockets -nosplash -nomap -mod=@ECP;@QS;@drovial",
    "Description": "Launch OFP Game to Quorvel's Squad Server",
}
CSCRIPT = "C:\\windows\\system32\\cscript.exe"  # by full path: `wine cscript` adds start.exe


def quietest_cpu():
    """The processor the rest of the machine used least over half a second. The whole Wine
    session runs there: unpinned, Wine's start-up time flips between levels, and other work
    on the same processor (tests, another pinned benchmark) would land in the figures."""
    def idle_ticks():
        ticks = {}
        for line in open("/proc/stat"):
            name, *fields = line.split()
            if name[:3] == "cpu" and name[3:].isdigit():
                ticks[int(name[3:])] = int(fields[3]) + int(fields[4])  # idle + iowait
        return ticks
    before = idle_ticks()
    time.sleep(0.5)
    after = idle_ticks()
    return max(sorted(os.sched_getaffinity(0), reverse=True),
               key=lambda cpu: after[cpu] - before[cpu])


def log(text):
    print(text, file=sys.stderr, flush=True)


class RunFailed(Exception):
    """A run that did not end well or did not do its job."""


class Bench:
    def __init__(self, build_dir, baseline=None, rounds=PAIRS):
        self.build = Path(build_dir).resolve()
        self.rounds = rounds
        # The builds of Vnt.exe timed: key prefix (and folder prefix), label, exe.
        self.vnts = [("", "Vnt.exe", self.build / "Vnt.exe")]
        if baseline:
            self.vnts.append(("base-", "baseline Vnt.exe", Path(baseline).resolve()))
        self.wine = Wine(self.build, name="bench-prefix")
        self.drive_c = self.wine.prefix / "drive_c"
        self.work = self.drive_c / "bench"
        self.peak_file = self.build / "bench" / "peak-rss.txt"
        self.cpu = str(quietest_cpu())
        self.keepalive = None

    # --- running one program ---------------------------------------------------------------

    def run(self, program, memory=False):
        """One run of `wine ARGV` pinned to CPU, then the check that its job was done (and
        its undoing). Returns the seconds it took and, with memory, its peak RSS in bytes."""
        argv = ["taskset", "-c", self.cpu, "wine", *program["argv"]]
        env = dict(self.wine.env, **program.get("env", {}))
        if memory:
            # GNU time forks the program from its own small image. Python's own wait4 would
            # not do: the child is a fork of this Python process until it execs, and the kernel
            # keeps that pre-exec RSS (some 20 MB) as the child's peak.
            argv = ["/usr/bin/time", "-f", "%M", "-o", str(self.peak_file)] + argv
        start = time.perf_counter()
        # Output to DEVNULL: Wine's processes inherit pipes and could hold them open. A group
        # of its own, so a hung program is killed under GNU time too.
        process = subprocess.Popen(argv, env=env, cwd=self.drive_c,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        # A blocking wait, and a timer for a hung program: wait(timeout=...) polls with sleeps
        # of up to 50 ms, which would round every figure up to that step.
        watchdog = threading.Timer(RUN_TIMEOUT, os.killpg, (process.pid, signal.SIGKILL))
        watchdog.start()
        code = process.wait()
        seconds = time.perf_counter() - start
        watchdog.cancel()
        if seconds >= RUN_TIMEOUT:
            raise RunFailed(f"{program['name']}: killed after {RUN_TIMEOUT} s (an error box?)")
        if code != 0:
            raise RunFailed(f"{program['name']}: exit code {code}")
        done = program["done"]
        if done is not None:
            if not done.is_file():
                raise RunFailed(f"{program['name']}: {done} was not written")
            done.unlink()
        if memory:
            return seconds, int(self.peak_file.read_text().split()[-1]) * 1024  # KiB
        return seconds

    # --- setting up ------------------------------------------------------------------------

    def build_peers(self):
        # Ninja does nothing when `make bench` has just built everything.
        subprocess.run(["cmake", "--build", str(self.build)], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["makensis", "-V2", f"-DOUTFILE={self.build / 'bench' / 'peer.exe'}",
                        str(ROOT / "bench" / "peers" / "peer.nsi")], check=True,
                       stdout=subprocess.DEVNULL)

    def prepare_prefix(self):
        shutil.rmtree(self.work, ignore_errors=True)
        self.work.mkdir(parents=True)
        for link in self.wine.desktop().glob("*.lnk"):
            link.unlink()
        # A real install folder with a target file, the case users meet.
        install = self.drive_c / "Games" / "Operation Flashpoint"
        install.mkdir(parents=True, exist_ok=True)
        shutil.copy(self.build / "bench" / "blank.exe", install / "FLASHPOINTRESISTANCE.EXE")
        for exe in ["blank.exe", "minimal.exe", "minimal_save_only.exe", "keepalive.exe",
                    "starter.exe", "peer.exe", "read_floor.exe"]:
            shutil.copy(self.build / "bench" / exe, self.work / exe)
        shutil.copy(ROOT / "bench" / "peers" / "peer.vbs", self.work / "peer.vbs")
        for tag, _, exe in self.vnts:
            for folder in ["first", "full", "scale", "shape", "small"]:
                (self.work / (tag + folder)).mkdir()
                shutil.copy(exe, self.work / (tag + folder) / "Vnt.exe")

    def pin_session(self):
        """The whole Wine session on CPU: the wineserver now, and the keep-alive helper as the
        first Windows process, so the services and the desktop process it starts inherit the
        pinning. Measured here: with the server on another processor than the program, each
        run pays for cross-processor wake-ups, and the floor takes 2-3 times as long."""
        subprocess.run(["taskset", "-a", "-p", "-c", self.cpu, str(self.wine.server.pid)],
                       check=True, stdout=subprocess.DEVNULL)
        ready = self.work / "keepalive-ready"
        self.keepalive = subprocess.Popen(
            ["taskset", "-c", self.cpu, "wine", self.win(self.work / "keepalive.exe"),
             self.win(ready)], env=self.wine.env, cwd=self.drive_c, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while not ready.exists():
            if self.keepalive.poll() is not None or time.monotonic() > deadline:
                sys.exit("the keep-alive helper did not start")
            time.sleep(0.05)

    def win(self, path):
        return self.wine.windows_path(path)

    def programs(self):
        desktop_link = self.wine.desktop() / LINK
        peers = [
            {"name": "minimal (C++, only the calls)", "key": "minimal",
             "argv": [self.win(self.work / "minimal.exe")], "done": desktop_link,
             "exe": self.work / "minimal.exe"},
            {"name": "minimal, saving only (no read-back)", "key": "save-only",
             "argv": [self.win(self.work / "minimal_save_only.exe")], "done": desktop_link,
             "exe": self.work / "minimal_save_only.exe"},
            {"name": "NSIS, silent", "key": "nsis",
             "argv": [self.win(self.work / "peer.exe")], "done": desktop_link,
             "exe": self.work / "peer.exe"},
            {"name": "VBScript (cscript)", "key": "script",
             "argv": [CSCRIPT, "//nologo", self.win(self.work / "peer.vbs")],
             "done": desktop_link, "exe": self.drive_c / "windows" / "system32" / "cscript.exe",
             "script": self.work / "peer.vbs"},
        ]
        # Each build's first runs, then its full runs: the builds' runs of a kind side by side.
        firsts = [{"name": f"{label} first run", "key": tag + "first",
                   "argv": [self.win(self.work / (tag + "first") / "Vnt.exe")],
                   "done": self.work / (tag + "first") / "Vnt.ini", "exe": exe,
                   "full_ini": self.work / (tag + "full") / "Vnt.ini"}
                  for tag, label, exe in self.vnts]
        fulls = [{"name": f"{label} full run", "key": tag + "full",
                  "argv": [self.win(self.work / (tag + "full") / "Vnt.exe")],
                  "done": desktop_link, "exe": exe}
                 for tag, label, exe in self.vnts]
        return peers + firsts + fulls

    # --- the measurements ------------------------------------------------------------------

    def warm_up(self, programs):
        """One untimed run of each; a first run's Vnt.ini becomes the same build's full run's
        settings, and each saved shortcut's fields are read back once, so every peer is known
        to do the whole job."""
        for program in programs:
            self.run(dict(program, done=None))
            if "full_ini" in program:
                program["full_ini"].write_bytes(program["done"].read_bytes())
                program["done"].unlink()
            elif program["done"] is not None:
                fields = read_shortcut(program["done"])
                wrong = {k: fields.get(k) for k, v in EXPECTED_LINK.items() if fields.get(k) != v}
                if wrong:
                    sys.exit(f"{program['name']} saved a wrong shortcut: {wrong}")
                program["done"].unlink()

    def pairs(self, floor, programs):
        """Floor, program, floor, program...: round after round over all programs, the order
        reversed every other round, so slow drift of the machine and the place in a round
        spread over all of them alike."""
        results = {p["key"]: {"ratios": [], "ms": []} for p in [floor] + programs}
        for round_number in range(self.rounds):
            log(f"pairs: round {round_number + 1}/{self.rounds}")
            for program in programs if round_number % 2 == 0 else programs[::-1]:
                base = self.run(floor)
                seconds = self.run(program)
                results["floor"]["ms"].append(base * 1000)
                results[program["key"]]["ratios"].append(seconds / base)
                results[program["key"]]["ms"].append(seconds * 1000)
        return results

    def warm_session(self, programs):
        """WARM_ROUNDS rounds of starter.exe over `programs` (name, key, command line, the file
        the run writes or None), in one call: each run's milliseconds by key, round by round."""
        results_file = self.work / "warm-session.txt"
        argv = ["taskset", "-c", self.cpu, "wine", self.win(self.work / "starter.exe"),
                self.win(results_file), str(WARM_ROUNDS)]
        for program in programs:
            argv += [self.win(program["done"]) if program["done"] else "-", program["command"]]
        log(f"warm session: {WARM_ROUNDS} rounds of {len(programs)} programs from inside Wine")
        code = subprocess.run(argv, env=self.wine.env, cwd=self.drive_c, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=RUN_TIMEOUT).returncode
        ms = {program["key"]: [] for program in programs}
        for line in results_file.read_text().splitlines():
            fields = line.split()
            if fields[0] == "failed":
                raise RunFailed(f"warm session: {programs[int(fields[1])]['name']} failed")
            ms[programs[int(fields[1])]["key"]].append(float(fields[2]) * 1000)
        if code != 0 or any(len(times) != WARM_ROUNDS for times in ms.values()):
            raise RunFailed(f"warm session: starter.exe ended with {code}")
        return ms

    def warm_programs(self, floor, by_key):
        """The warm session's programs: the floor, the minimal program, the script, each
        build's full run."""
        chosen = [floor, by_key["minimal"], by_key["script"]]
        return self.warm_programs_of(chosen + [by_key[tag + "full"] for tag, _, _ in self.vnts])

    @staticmethod
    def warm_programs_of(programs):
        """Programs as warm_session takes them: their command lines."""
        def command(program):
            return " ".join(f'"{arg}"' if " " in arg else arg for arg in program["argv"])
        return [{"name": p["name"], "key": p["key"], "command": command(p), "done": p["done"]}
                for p in programs]

    def measured(self, program, label, size=None):
        """SCALING_RUNS runs of a program through GNU time: times and peak memory."""
        self.run(program)  # untimed: a new settings file is in the page cache afterwards
        runs = [self.run(program, memory=True) for _ in range(SCALING_RUNS)]
        row = {"label": label, "bytes": size, "ms": [t * 1000 for t, _ in runs],
               "peak": statistics.median(peak for _, peak in runs)}
        log(f"scaling: {label}: {statistics.median(row['ms']):.1f} ms, {mib(row['peak'])}")
        return row

    def scaled(self, full, tag, label, ini):
        """measured() for a full run of a build on the settings bytes ini."""
        folder = self.work / (tag + "scale")
        (folder / "Vnt.ini").write_bytes(ini)
        return self.measured(dict(full, argv=[self.win(folder / "Vnt.exe")]), label, len(ini))

    def scaling(self, floor, minimal, by_key):
        """Full runs with settings files of growing length: the default lines, then filler
        lines at the end, so every lookup scans the whole file; last, each build on a file
        just under the bound, a failure there reported in its row. The floor and the minimal
        peer, measured the same way, show what any program and the job itself cost."""
        default_ini = (self.work / "full" / "Vnt.ini").read_bytes()
        rows = [self.measured(floor, "floor: blank.exe"),
                self.measured(minimal, "minimal peer (no settings file)"),
                self.measured(by_key["full"], "Vnt.exe, default settings", len(default_ini))]
        default_lines = default_ini.count(b"\n")
        for lines in SCALING_LINES:
            ini = default_ini + b"".join(filler(range(lines - default_lines)))
            row = self.scaled(by_key["full"], "", f"Vnt.exe, {lines:,} lines", ini)
            rows.append(dict(row, lines=lines))
        ini = bytearray(default_ini)
        for line in filler(itertools.count()):
            if len(ini) + len(line) >= SETTINGS_BOUND:
                break
            ini += line
        lines = ini.count(b"\n")
        for tag, label, _ in self.vnts:
            name = f"{label}, {lines:,} lines, under the {mib(SETTINGS_BOUND)} bound"
            try:
                row = self.scaled(by_key[tag + "full"], tag, name, ini)
            except RunFailed as failure:
                log(f"scaling: {failure}")
                row = {"label": name, "bytes": len(ini), "failed": str(failure)}
            rows.append(dict(row, bound=True))
        return rows

    def shapes(self, by_key):
        """Each shape at each size: the floor that reads the file, then each build's full run,
        SHAPE_RUNS times each through GNU time; each build's full run on the default file in
        the same environment gives the small-file peak."""
        default_ini = (self.work / "full" / "Vnt.ini").read_bytes()
        rows, small = [], {}

        def timed(program):
            self.run(program)  # untimed: the file is in the page cache afterwards
            runs = [self.run(program, memory=True) for _ in range(SHAPE_RUNS)]
            return {"ms": [t * 1000 for t, _ in runs], "peak": min(p for _, p in runs)}

        for shape, env, make in shape_files(default_ini):
            for tag, label, _ in self.vnts:
                if (tag, str(env)) not in small:
                    folder = self.work / (tag + "small")
                    (folder / "Vnt.ini").write_bytes(default_ini)
                    program = dict(by_key[tag + "full"], env=env,
                                   argv=[self.win(folder / "Vnt.exe")])
                    small[tag, str(env)] = timed(program)["peak"]
            for size in SHAPE_SIZES:
                ini = make(size)
                row = {"shape": shape, "bytes": len(ini), "env": env}
                for tag, label, _ in self.vnts:
                    (self.work / (tag + "shape") / "Vnt.ini").write_bytes(ini)
                floor = {"name": "read_floor", "done": None, "env": env,
                         "argv": [self.win(self.work / "read_floor.exe"),
                                  self.win(self.work / "shape" / "Vnt.ini")]}
                row["floor"] = timed(floor)
                for tag, label, _ in self.vnts:
                    program = dict(by_key[tag + "full"], env=env,
                                   argv=[self.win(self.work / (tag + "shape") / "Vnt.exe")])
                    try:
                        row[tag] = timed(program)
                        row[tag]["over"] = row[tag]["peak"] - small[tag, str(env)]
                    except RunFailed as failure:
                        row[tag] = {"failed": str(failure)}
                log(f"shapes: {shape}, {mib(len(ini))}: " + ", ".join(
                    f"{key or 'Vnt'} {statistics.median(r['ms']):.0f} ms"
                    for key, r in row.items() if isinstance(r, dict) and "ms" in r))
                rows.append(row)
        return rows

    def main(self):
        begun = time.perf_counter()
        self.build_peers()
        self.wine.start()
        try:
            self.prepare_prefix()
            self.pin_session()
            self.wine.reg_add(KEY, "MAIN", "REG_SZ", INSTALL_DIR)
            floor = {"name": "floor: blank.exe", "key": "floor", "done": None,
                     "argv": [self.win(self.work / "blank.exe")], "exe": self.work / "blank.exe"}
            programs = self.programs()
            log(f"warm-up, then {self.rounds} pairs per program, all on CPU {self.cpu}")
            self.warm_up([floor] + programs)
            results = self.pairs(floor, programs)
            by_key = {p["key"]: p for p in programs}
            warm = self.warm_session(self.warm_programs(floor, by_key))
            scaling = self.scaling(floor, by_key["minimal"], by_key)
            shapes = self.shapes(by_key)
            version = self.wine.wine("--version").stdout.decode().strip()
        finally:
            if self.keepalive and self.keepalive.poll() is None:
                self.keepalive.kill()
                self.keepalive.wait()
            self.wine.stop()
        report = Report([floor] + programs, results, scaling, shapes, f"{version}, 32-bit prefix, "
                        f"all on CPU {self.cpu}", time.perf_counter() - begun, warm).text()
        print(report)
        (self.build / "bench-results.md").write_text(report)


def shape_files(default_ini):
    """(shape, environment, bytes for a size): files of one shape each, the default settings
    at their end."""
    text = default_ini.decode("ascii")

    def fill(size, tail, unit):
        return unit * ((size - len(tail)) // len(unit)) + tail

    def lines(size, tail, line="filler_%d=value\r\n", encoding="ascii", mark=b""):
        out, number = bytearray(mark), 0
        while True:
            piece = "".join(line % i for i in range(number, number + 1000)).encode(encoding)
            if len(out) + len(piece) + len(tail) > size:
                return bytes(out) + tail
            out += piece
            number += 1000

    return [
        ("many lines", {}, lambda size: lines(size, default_ini)),
        ("line ends only", {}, lambda size: fill(size, default_ini, b"\r\n")),
        ("one line", {}, lambda size: fill(size - 2, b"\r\n" + default_ini, b"x")),
        ("one run of double-byte characters, code page 932", JAPANESE,
         lambda size: fill(size - 2, b"\r\n" + default_ini, "\u3042".encode("cp932"))),
        ("UTF-8 lines", {},
         lambda size: lines(size, default_ini, "filler_%d=\u0437\u043d\u0430\u00e9\r\n", "utf-8")),
        ("UTF-16 LE lines", {},
         lambda size: lines(size, text.encode("utf-16-le"), encoding="utf-16-le",
                            mark=b"\xff\xfe")),
        ("UTF-16 BE lines", {},
         lambda size: lines(size, text.encode("utf-16-be"), encoding="utf-16-be",
                            mark=b"\xfe\xff")),
        # Not a target: each name outside ASCII letters, digits and "_" goes to the locale's
        # comparison, once for each name the program reads.
        ("UTF-8 lines, names outside ASCII (no target)", {},
         lambda size: lines(size, default_ini, "filler_\u00e9_%d=\u0437\u043d\u0430\r\n", "utf-8")),
    ]


def filler(numbers):
    """Settings lines that match no name the program looks up."""
    return (b"filler_%d=value\r\n" % i for i in numbers)


# --- the report ------------------------------------------------------------------------------

def imports(exe):
    """The DLLs an exe imports, as objdump reads its import table."""
    out = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(exe)], check=True,
                         capture_output=True, text=True).stdout
    names = [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]
    return ", ".join(sorted({n.rsplit(".", 1)[0].lower() for n in names}))


def kb(size):
    return f"{size / 1024:.1f} KB"


def mib(size):
    return f"{size / 2**20:.1f} MiB"


def verdict(ok):
    return "pass" if ok else "**miss**"


def spread(values, digits=1):
    return f"{min(values):.{digits}f}–{max(values):.{digits}f}"


class Report:
    def __init__(self, programs, results, scaling, shapes, setting, took, warm):
        self.programs, self.results, self.scaling = programs, results, scaling
        self.warm = warm
        self.shapes = shapes
        self.setting, self.took = setting, took
        self.rounds = len(results["full"]["ratios"])

    def ratio(self, key):
        return statistics.median(self.results[key]["ratios"])

    def per_round(self, key, other):
        """Program key against program other, round by round: the quotient of their ratios."""
        return [a / b for a, b in zip(self.results[key]["ratios"], self.results[other]["ratios"])]

    def text(self):
        out = [f"# Vnt.exe benchmark ({self.setting})", "",
               f"Run time: {self.rounds} pairs (floor run, then the program) per program; ratio = "
               "program time / floor time, pair by pair.", ""]
        out += self.time_table() + [""] + self.comparisons() + [""] + self.time_targets() + [""]
        out += self.warm_table() + [""] + self.warm_targets() + [""]
        out += self.scaling_table() + [""] + self.scaling_targets() + [""]
        out += self.shapes_table() + [""] + self.shapes_targets() + [""]
        out.append(f"Whole call: {self.took:.0f} s.")
        return "\n".join(out) + "\n"

    def time_table(self):
        rows = ["| program | median ratio to floor | range | median ms | exe size | imports |",
                "|---|---|---|---|---|---|"]
        for program in self.programs:
            result = self.results[program["key"]]
            size = kb(program["exe"].stat().st_size)
            if "script" in program:
                size = f"{program['script'].stat().st_size} B script + cscript.exe {size}"
            ratio, ratios = ("1", "–") if program["key"] == "floor" else (
                f"{self.ratio(program['key']):.2f}", spread(result["ratios"], 2))
            rows.append(f"| {program['name']} | {ratio} | {ratios} | "
                        f"{statistics.median(result['ms']):.1f} | {size} | "
                        f"{imports(program['exe'])} |")
        return rows

    def comparisons(self):
        """Two programs' ratios to the floor divided round by round: the median and range of
        that quotient. Between two builds that do the same, its range is the method's noise."""
        pairs = [("full run / minimal, current", "full", "minimal"),
                 ("full run / minimal saving only, current", "full", "save-only")]
        if "base-full" in self.results:
            pairs += [("full run / minimal, baseline", "base-full", "minimal"),
                      ("first run, current / baseline", "first", "base-first"),
                      ("full run, current / baseline", "full", "base-full")]
        rows = [f"Round by round ({self.rounds} rounds): one program's ratio to the floor over "
                "another's.", "", "| comparison | median | range |", "|---|---|---|"]
        for label, key, other in pairs:
            quotients = self.per_round(key, other)
            rows.append(f"| {label} | {statistics.median(quotients):.3f} | "
                        f"{spread(quotients, 3)} |")
        return rows

    def time_targets(self):
        full, first = self.ratio("full"), self.ratio("first")
        nsis, script = self.ratio("nsis"), self.ratio("script")
        over_minimal = statistics.median(self.per_round("full", "minimal"))
        size = next(p for p in self.programs if p["key"] == "full")["exe"].stat().st_size
        return ["| target | figures | result |", "|---|---|---|",
                f"| full run faster than NSIS | {full:.2f} vs {nsis:.2f} | {verdict(full < nsis)} |",
                f"| full run faster than the script | {full:.2f} vs {script:.2f} | "
                f"{verdict(full < script)} |",
                f"| full run ≤ 1.02× the minimal program, round by round | {over_minimal:.3f}× | "
                f"{verdict(over_minimal <= 1.02)} |",
                f"| first run within 1.5× the floor | {first:.2f}× | {verdict(first <= 1.5)} |",
                f"| Vnt.exe at most 142,848 bytes | {size:,} bytes | {verdict(size <= 142848)} |"]

    def warm_quotients(self, key, other):
        """The full run's time over another program's, round by round, in the warm session."""
        return [a / b for a, b in zip(self.warm[key], self.warm[other])]

    def warm_table(self):
        names = {p["key"]: p["name"] for p in self.programs}
        rows = [f"Warm session: {WARM_ROUNDS} rounds, each program started from inside the Wine "
                "session (bench/starter.exe) once per round; times from its start to its end.",
                "", "| program | median ms | range ms |", "|---|---|---|"]
        for key, ms in self.warm.items():
            rows.append(f"| {names[key]} | {statistics.median(ms):.1f} | {spread(ms)} |")
        rows += ["", "| comparison, round by round | median | range | rounds slower |",
                 "|---|---|---|---|"]
        pairs = [("full", "minimal"), ("full", "script")]
        if "base-full" in self.warm:
            pairs += [("base-full", "minimal"), ("full", "base-full")]
        for key, other in pairs:
            quotients = self.warm_quotients(key, other)
            slower = sum(q > 1 for q in quotients)
            rows.append(f"| {names[key]} / {names[other]} | {statistics.median(quotients):.3f} | "
                        f"{spread(quotients, 3)} | {slower} of {len(quotients)} |")
        return rows

    def warm_targets(self):
        over_minimal = statistics.median(self.warm_quotients("full", "minimal"))
        over_script = statistics.median(self.warm_quotients("full", "script"))
        return ["| target, warm session | figures | result |", "|---|---|---|",
                f"| full run ≤ 1.02× the minimal program, round by round | {over_minimal:.3f}× | "
                f"{verdict(over_minimal <= 1.02)} |",
                f"| full run no slower than the script, round by round | {over_script:.3f}× | "
                f"{verdict(over_script <= 1)} |"]

    def scaling_table(self):
        floor_peak = self.scaling[0]["peak"]
        rows = [f"Settings scaling: median of {SCALING_RUNS} runs each; peak memory is the peak "
                "RSS of the wine process, which is the Windows process (GNU time's %M).", "",
                "| run | settings file | median ms | range ms | peak memory | over floor | "
                "over floor / file size |",
                "|---|---|---|---|---|---|---|"]
        for row in self.scaling:
            size = kb(row["bytes"]) if row["bytes"] else "–"
            if "failed" in row:
                rows.append(f"| {row['label']} | {size} | failed: {row['failed']} "
                            "| – | – | – | – |")
                continue
            over = row["peak"] - floor_peak
            per_byte = f"{over / row['bytes']:.1f}×" if row["bytes"] else "–"
            rows.append(f"| {row['label']} | {size} | {statistics.median(row['ms']):.1f} | "
                        f"{spread(row['ms'])} | {mib(row['peak'])} | "
                        f"{mib(over) if row is not self.scaling[0] else '–'} | {per_byte} |")
        return rows

    def scaling_targets(self):
        """Linear: the cost per line from 100k to 1M lines is the cost per line from 1k to
        100k, within a factor of 2 (a scan of the whole file per line would give some 10×)."""
        floor_peak = self.scaling[0]["peak"]
        sized = [row for row in self.scaling if "lines" in row]
        small, middle, large = sized

        def slopes(value):
            low = (value(middle) - value(small)) / (middle["lines"] - small["lines"])
            high = (value(large) - value(middle)) / (large["lines"] - middle["lines"])
            return low, high

        def linear(low, high):
            return low > 0 and 0.5 <= high / low <= 2

        t_low, t_high = slopes(lambda r: statistics.median(r["ms"]))
        m_low, m_high = slopes(lambda r: r["peak"])
        rows = ["| target | figures | result |", "|---|---|---|",
                f"| time linear in the file | {t_low * 1e6:.0f} ns per line up to 100k lines, "
                f"{t_high * 1e6:.0f} beyond | {verdict(linear(t_low, t_high))} |",
                f"| memory linear in the file | {m_low:.0f} B per line up to 100k lines, "
                f"{m_high:.0f} beyond | {verdict(linear(m_low, m_high))} |"]
        # The program's fixed cost (the shell's and COM's DLLs, which the minimal peer loads
        # too) is not the file's: what the file itself adds is the growth over the default run.
        default = self.scaling[2]
        added = large["peak"] - default["peak"]
        rows.append(f"| memory the file adds, 1M lines over the default file, ≤ 3× its size | "
                    f"{mib(added)} = {added / (large['bytes'] - default['bytes']):.1f}× | "
                    f"{verdict(added <= 3 * (large['bytes'] - default['bytes']))} |")
        for row in self.scaling[2:]:
            if "bound" in row:
                figures = row.get("failed") or f"{statistics.median(row['ms']):.1f} ms"
                rows.append(f"| {row['label']}: the file loads | {figures} | "
                            f"{verdict('failed' not in row)} |")
            if "failed" in row:
                continue
            over = row["peak"] - floor_peak
            rows.append(f"| {row['label']}: peak over the floor ≤ 3× file size | "
                        f"{mib(over)} = {over / row['bytes']:.1f}× the file | "
                        f"{verdict(over <= 3 * row['bytes'])} |")
        return rows

    def shapes_table(self):
        builds = [key for key in ("", "base-") if key in self.shapes[0]]
        head = "| shape | file | floor ms |"
        for key in builds:
            name = "Vnt.exe" if key == "" else "baseline"
            head += f" {name} ms | {name} / floor | {name} peak over a small file | over / file |"
        rows = [f"Settings shapes: median (min) of {SHAPE_RUNS} runs each; the floor reads the file "
                "and converts it to UTF-16 once; peak memory over the same build's full run on "
                "the default file, in the same environment.", "", head,
                "|" + "---|" * (3 + 4 * len(builds))]
        for row in self.shapes:
            floor = statistics.median(row["floor"]["ms"])
            line = (f"| {row['shape']} | {mib(row['bytes'])} | {floor:.0f} "
                    f"({min(row['floor']['ms']):.0f}) |")
            for key in builds:
                result = row[key]
                if "failed" in result:
                    line += f" failed: {result['failed']} | – | – | – |"
                    continue
                ms = statistics.median(result["ms"])
                line += (f" {ms:.0f} ({min(result['ms']):.0f}) | {ms / floor:.2f}× | "
                         f"{mib(result['over'])} | {result['over'] / row['bytes']:.2f}× |")
            rows.append(line)
        return rows

    def shapes_targets(self):
        rows = ["| target | figures | result |", "|---|---|---|"]
        by_shape = {}
        for row in self.shapes:
            by_shape.setdefault(row["shape"], []).append(row)
        for shape, (small, large) in by_shape.items():
            result = large[""]
            if "no target" in shape:
                continue
            if "failed" in result:
                rows.append(f"| {shape}: the file loads | {result['failed']} | **miss** |")
                continue
            ms = statistics.median(result["ms"])
            floor = statistics.median(large["floor"]["ms"])
            bound = 1.1 * large["bytes"] + 2**20
            growth = ms / statistics.median(small[""]["ms"])
            rows += [f"| {shape}, {mib(large['bytes'])}: peak over a small file ≤ 1.1× the file "
                     f"+ 1 MiB | {mib(result['over'])} ≤ {mib(bound)} | "
                     f"{verdict(result['over'] <= bound)} |",
                     f"| {shape}, {mib(large['bytes'])}: time ≤ 3× the floor | "
                     f"{ms / floor:.2f}× | {verdict(ms <= 3 * floor)} |",
                     f"| {shape}: {mib(large['bytes'])} ≤ 4.4× {mib(small['bytes'])} in time | "
                     f"{growth:.2f}× | {verdict(growth <= 4.4)} |"]
        return rows


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Vnt.exe's run time, size and memory.")
    parser.add_argument("build_dir", nargs="?", default="build/win32")
    parser.add_argument("--baseline", default=os.environ.get("VNT_BASELINE") or None,
                        help="another Vnt.exe to time beside this build's (or $VNT_BASELINE)")
    parser.add_argument("--rounds", type=int, default=PAIRS,
                        help=f"timed pairs per program (default {PAIRS})")
    args = parser.parse_args()
    if args.baseline and not Path(args.baseline).is_file():
        sys.exit(f"no baseline exe at {args.baseline}")
    try:
        Bench(args.build_dir, args.baseline, args.rounds).main()
    except RunFailed as failure:
        sys.exit(str(failure))
