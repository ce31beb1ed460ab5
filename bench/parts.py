#!/usr/bin/env python3
"""The start-up cost of a full run by parts: variants of Vnt.exe, each built with one part
left out, timed against the minimal program in direct pairs, round by round, under Wine.

Usage: python3 bench/parts.py BUILD_DIR LABEL=path/to/Vnt.exe [LABEL=path ...] [--rounds N]

Each round runs, for the minimal program and every exe given, a floor run then the program
(in reverse order every other round), as bench/run.py does; a program's ratio is its time
over the floor's of its pair, and each exe is compared with the minimal program round by
round (the quotient of their ratios). The variants are made by hand, outside the repository:
a part whose removal makes a variant faster costs what the quotient shows.
"""
import argparse
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run import Bench, spread  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("exes", nargs="+", help="LABEL=path/to/Vnt.exe")
    parser.add_argument("--rounds", type=int, default=40)
    args = parser.parse_args()
    bench = Bench(args.build_dir, rounds=args.rounds)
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
        bench.warm_up([floor, by_key["minimal"], by_key["save-only"], by_key["first"]])
        settings = (bench.work / "full" / "Vnt.ini").read_bytes()
        programs = [by_key["minimal"], by_key["save-only"]]
        for number, item in enumerate(args.exes):
            label, path = item.split("=", 1)
            folder = bench.work / f"part{number}"
            folder.mkdir()
            shutil.copy(path, folder / "Vnt.exe")
            (folder / "Vnt.ini").write_bytes(settings)
            programs.append(dict(by_key["full"], name=label, key=f"part{number}",
                                 argv=[bench.win(folder / "Vnt.exe")],
                                 size=Path(path).stat().st_size))
        bench.warm_up(programs[1:])
        results = bench.pairs(floor, programs)
    finally:
        if bench.keepalive and bench.keepalive.poll() is None:
            bench.keepalive.kill()
            bench.keepalive.wait()
        bench.wine.stop()
    minimal = results["minimal"]["ratios"]
    print(f"{args.rounds} rounds; ratio = time / the floor run of its pair.\n")
    print("| program | exe size | median ratio to floor | over minimal, round by round | range |")
    print("|---|---|---|---|---|")
    for program in programs:
        ratios = results[program["key"]]["ratios"]
        quotients = [a / b for a, b in zip(ratios, minimal)]
        size = f"{program['size']:,} B" if "size" in program else "–"
        print(f"| {program['name']} | {size} | {statistics.median(ratios):.3f} | "
              f"{statistics.median(quotients):.3f} | {spread(quotients, 3)} |")


if __name__ == "__main__":
    main()
