#!/usr/bin/env python3
"""The console's general mode against the column-wise C peer, as whole processes.

usage: general_console_bench.py [--rounds N] SOLVER [CORPUS_DIR [PEER_DIR]]

Builds the peer from PEER_DIR into a temporary folder (never into the project),
then times, round by round and each in turn: the peer, ours on one thread and
ours with --jobs on every processor, on the Latin additions of
CORPUS_DIR/cryptator/*.db.txt and on the Exercism puzzles (in the peer's input
form: upper case, ' + ', ' = '), every solution; then single puzzles (the
199-term one, each external contribution, SEND + MORE = MONEY) as whole
processes. Prints medians and the ratio of ours to the peer, round by round.
Both must find the same number of solutions.
"""
import argparse
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def peer_form(puzzle):
    """A sum of upper-case Latin words as the peer reads it, or None."""
    text = puzzle.strip().replace("==", "=").upper()
    if not re.fullmatch(r"[A-Z+= ]+", text) or text.count("=") != 1:
        return None
    left, right = (side.replace(" ", "") for side in text.split("="))
    terms = left.split("+")
    if not all(terms) or not re.fullmatch(r"[A-Z]+", right):
        return None
    return " + ".join(terms) + " = " + right


def timed(command, stdin_bytes):
    """Runs a command once; returns (wall seconds, cpu seconds, stdout)."""
    with tempfile.TemporaryFile() as source:
        source.write(stdin_bytes)
        source.seek(0)
        started = time.perf_counter()
        process = subprocess.Popen(command, stdin=source, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = process.stdout.read()
        process.stdout.close()
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - started
        process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode not in (0, 2):
        sys.exit(f"{command[0]} exited with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, out


def compare(name, commands, stdin_bytes, rounds, counters):
    """Times each command in turn, `rounds` times; prints medians and ratios against the first."""
    walls = {label: [] for label in commands}
    cpus = {label: [] for label in commands}
    counts = {}
    for _ in range(rounds + 1):  # the first round warms the caches and is not counted
        for label, command in commands.items():
            wall, cpu, out = timed(command, stdin_bytes)
            walls[label].append(wall)
            cpus[label].append(cpu)
            counts[label] = counters[label](out)
    for figures in (walls, cpus):
        for label in figures:
            figures[label] = figures[label][1:]
    base = next(iter(commands))
    print(f"{name}:")
    for label in commands:
        line = (f"  {label:<14} wall {statistics.median(walls[label]) * 1000:9.2f} ms"
                f"  cpu {statistics.median(cpus[label]) * 1000:9.2f} ms  solutions {counts[label]}")
        if label != base:
            ratio = statistics.median(a / b for a, b in zip(walls[label], walls[base]))
            line += f"  wall ratio to {base} {ratio:.3f}"
        print(line)
    if len(set(counts.values())) != 1:
        sys.exit(f"{name}: the solution counts differ: {counts}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("solver")
    parser.add_argument("corpus", nargs="?", default=str(ROOT.parent / "shared" / "corpus"))
    parser.add_argument("peer", nargs="?", default=str(ROOT.parent / "shared" / "peers" / "column-wise-c"))
    args = parser.parse_args()
    corpus = pathlib.Path(args.corpus)
    cpus = len(os.sched_getaffinity(0))

    with tempfile.TemporaryDirectory() as folder:
        peer = os.path.join(folder, "column-wise")
        subprocess.run(["gcc", "-O3", "-o", peer, os.path.join(args.peer, "cryptarithms.c")], check=True)

        latin = []
        for path in sorted((corpus / "cryptator").glob("*.db.txt")):
            latin += filter(None, map(peer_form, path.read_text(encoding="utf-8").splitlines()))
        exercism = [peer_form(case["input"]["puzzle"]) for case in
                    json.loads((corpus / "exercism" / "alphametics.json").read_text())["cases"]]
        external = [p for p in map(peer_form, (corpus / "cryptator" / "external-contributions.db.txt")
                                   .read_text(encoding="utf-8").splitlines()) if p]

        commands = {"peer": [peer, "10"], "ours --jobs 1": [args.solver, "-g", "--batch", "--jobs", "1"],
                    f"ours --jobs {cpus}": [args.solver, "-g", "--batch", "--jobs", str(cpus)]}
        peer_count = lambda out: out.count(b"\nSolution ") + out.startswith(b"Solution ")
        ours_count = lambda out: len(re.findall(rb"^\S+=\S+ .*  ", out, re.M))
        counters = {label: peer_count if label == "peer" else ours_count for label in commands}
        print(f"{cpus} processors; {args.rounds} rounds after one warm-up; medians")
        floor = statistics.median(timed(["true"], b"")[0] for _ in range(21))
        print(f"process floor (true, started and reaped the same way): wall {floor * 1000:.2f} ms")
        for name, puzzles in ((f"Latin additions of cryptator ({len(latin)} puzzles)", latin),
                              (f"Exercism ({len(exercism)} puzzles)", exercism)):
            compare(name, commands, "".join(p + "\n" for p in puzzles).encode(), args.rounds, counters)

        single = {"peer": [peer, "10"], "ours": [args.solver, "-g", "--batch", "--jobs", "1"]}
        counters = {"peer": peer_count, "ours": ours_count}
        longest = max(exercism, key=len)
        singles = [("Exercism, 199 terms", longest), ("SEND + MORE = MONEY", "SEND + MORE = MONEY")]
        singles += [(f"external contribution {i}", p) for i, p in enumerate(external, start=1)]
        for name, puzzle in singles:
            compare(name, single, (puzzle + "\n").encode(), max(args.rounds, 11), counters)


if __name__ == "__main__":
    main()
