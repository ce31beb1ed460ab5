#!/usr/bin/env python3
"""The cost of a full run by parts: variants of Vnt.exe, each built with one part left out or
changed, timed against the minimal program in the warm session of bench/run.py, under Wine.

Usage: python3 bench/parts.py BUILD_DIR LABEL=path/to/Vnt.exe [LABEL=path ...] [--rounds N]

bench/starter.exe starts, from inside the Wine session, the minimal program, the script, the
build's own full run and each exe given (a full run beside the default settings), one of each
per round in reverse order every other round; each is compared with the minimal program round
by round (the quotient of their times). The variants are made by hand, outside the
repository: a part whose removal makes a variant faster costs what the quotients differ by.
"""
import argparse
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run  # noqa: E402
from run import Bench, spread  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("exes", nargs="+", help="LABEL=path/to/Vnt.exe")
    parser.add_argument("--rounds", type=int, default=run.WARM_ROUNDS)
    args = parser.parse_args()
    run.WARM_ROUNDS = args.rounds
    bench = Bench(args.build_dir)
    bench.build_peers()
    bench.wine.start()
    try:
        bench.prepare_prefix()
        bench.pin_session()
        bench.wine.reg_add("HKLM\\Software\\Codemasters\\Operation Flashpoint", "MAIN", "REG_SZ",
                           "C:\\Games\\Operation Flashpoint")
        floor = {"name": "floor", "key": "floor", "done": None,
                 "argv": [bench.win(bench.work / "blank.exe")]}
        by_key = {p["key"]: p for p in bench.programs()}
        bench.warm_up([floor, by_key["minimal"], by_key["script"], by_key["first"],
                       by_key["full"]])
        settings = (bench.work / "full" / "Vnt.ini").read_bytes()
        programs = [floor, by_key["minimal"], by_key["script"], by_key["full"]]
        for number, item in enumerate(args.exes):
            label, path = item.split("=", 1)
            folder = bench.work / f"part{number}"
            folder.mkdir()
            shutil.copy(path, folder / "Vnt.exe")
            (folder / "Vnt.ini").write_bytes(settings)
            programs.append(dict(by_key["full"], name=label, key=f"part{number}",
                                 argv=[bench.win(folder / "Vnt.exe")], exe=Path(path)))
        bench.warm_up(programs[4:])
        warm = bench.warm_session(bench.warm_programs_of(programs))
    finally:
        if bench.keepalive and bench.keepalive.poll() is None:
            bench.keepalive.kill()
            bench.keepalive.wait()
        bench.wine.stop()
    minimal = warm["minimal"]
    print(f"{run.WARM_ROUNDS} rounds in the warm session; times from start to end.\n")
    print("| program | exe size | median ms | over minimal, round by round | range | "
          "rounds slower |")
    print("|---|---|---|---|---|---|")
    for program in programs:
        times = warm[program["key"]]
        quotients = [a / b for a, b in zip(times, minimal)]
        size = f"{program['exe'].stat().st_size:,} B" if program.get("exe") else "–"
        print(f"| {program['name']} | {size} | {statistics.median(times):.1f} | "
              f"{statistics.median(quotients):.3f} | {spread(quotients, 3)} | "
              f"{sum(q > 1 for q in quotients)} of {len(quotients)} |")


if __name__ == "__main__":
    main()
