#!/usr/bin/env python3
"""The general solver's products beside Gecode's search on the same puzzles.

    bench/gecode_products.py [--solver SOLVER] [--runs N] [--all [CORPUS_DIR]]

Each puzzle becomes a MiniZinc model: one variable a letter (a word's first
letter from 1), alldifferent with domain propagation, the product of each side
equal, searched first-fail from the smallest value, all solutions. The model is
compiled once for Gecode; its time is Gecode's own solve time (start-up, reading
and compilation left out), ours the JSON `seconds` of a one-thread batch. The
two run in turn, RUNS rounds, and each figure is a median. Without --all the
puzzles are the seventeen where Gecode's search was once the faster; with it,
every product of CORPUS_DIR/cryptator/multiplications (one round unless --runs).

Gecode's integers stop at 2^31 - 2: a side whose product could pass 2 * 10^9 is
written in limbs of four digits with their carries, as a long multiplication.

Installs Debian's minizinc and flatzinc (Gecode) when they are missing.
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

SEVENTEEN = [
    "oniki * onaltı = altı * otuziki",
    "ogre * orc = hag * harpy",
    "hag * ogre = elf * orc",
    "atlas * rhea = asia * ceos",
    "altı * elliuc = uc * yuzaltı",
    "pink * plum = peru * red",
    "nice * unity = care * duty",
    "blue * gray = beige * peru",
    "gold * green = brown * red",
    "green * grey = brown * gold",
    "fue * dora = harp * drum",
    "rho * psi = zeta * phi",
    "kappa * pi = eta * tau * chi",
    "humor * nice = honor * hope",
    "rho * phi = nu * psi",
    "rho * psi = beta * phi",
    "duty * nice = care * unity",
]

DIRECT_LIMIT = 2 * 10**9  # below Gecode's largest integer, 2^31 - 2
LIMB = 10**4


def install():
    if shutil.which("minizinc") and shutil.which("fzn-gecode"):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "minizinc", "flatzinc"],
                   check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


class Model:
    def __init__(self, puzzle):
        left, right = puzzle.split("=")
        self.sides = [[w.strip() for w in side.split("*")] for side in (left, right)]
        self.letters = []
        for side in self.sides:
            for word in side:
                for ch in word:
                    if ch not in self.letters:
                        self.letters.append(ch)
        self.lines = []
        self.fresh = 0

    def var(self, ch):
        return f"x{self.letters.index(ch)}"

    def limbs(self, word):
        """The word's limbs of four digits from the units, as linear expressions with their largest values."""
        out = []
        for start in range(0, len(word), 4):
            chunk = word[max(0, len(word) - start - 4):len(word) - start]
            terms = {}
            for k, ch in enumerate(reversed(chunk)):
                terms[ch] = terms.get(ch, 0) + 10**k
            out.append(("+".join(f"{c}*{self.var(ch)}" for ch, c in terms.items()), 10**len(chunk) - 1))
        return out

    def new(self, low, high):
        self.fresh += 1
        name = f"t{self.fresh}"
        self.lines.append(f"var {low}..{high}: {name};")
        return name

    def side_limbs(self, words):
        """A side's product as limbs, multiplied out factor by factor with carries."""
        product = self.limbs(words[0])
        for word in words[1:]:
            factor = self.limbs(word)
            result, carry, carry_high = [], None, 0
            for k in range(len(product) + len(factor)):
                terms = [f"({product[i][0]})*({factor[k - i][0]})" for i in range(len(product))
                         if 0 <= k - i < len(factor)]
                high = sum(product[i][1] * factor[k - i][1] for i in range(len(product)) if 0 <= k - i < len(factor))
                if carry:
                    terms.append(carry)
                high += carry_high
                digit = self.new(0, LIMB - 1)
                carry_high = high // LIMB
                next_carry = self.new(0, carry_high) if carry_high else None
                self.lines.append(f"constraint {' + '.join(terms) or '0'} = {digit}"
                                  f"{f' + {LIMB}*{next_carry}' if next_carry else ''};")
                result.append((digit, LIMB - 1))
                carry = next_carry
            product = result
        return [p[0] for p in product]

    def text(self):
        leading = {word[0] for side in self.sides for word in side}
        decls = [f"var {1 if ch in leading else 0}..9: {self.var(ch)};" for ch in self.letters]
        names = ", ".join(self.var(ch) for ch in self.letters)
        highs = [1] * 2
        for s, side in enumerate(self.sides):
            for word in side:
                highs[s] *= 10**len(word) - 1
        if max(highs) <= DIRECT_LIMIT:
            def value(word):
                return "(" + "+".join(f"{10**(len(word) - 1 - k)}*{self.var(ch)}" for k, ch in enumerate(word)) + ")"
            equation = [f"constraint {' * '.join(value(w) for w in self.sides[0])} = "
                        f"{' * '.join(value(w) for w in self.sides[1])};"]
        else:
            left, right = (self.side_limbs(side) for side in self.sides)
            width = max(len(left), len(right))
            left += ["0"] * (width - len(left))
            right += ["0"] * (width - len(right))
            equation = [f"constraint {a} = {b};" for a, b in zip(left, right)]
        return "\n".join(['include "alldifferent.mzn";', *decls, f"constraint alldifferent([{names}]) :: domain;",
                          *self.lines, *equation,
                          f"solve :: int_search([{names}], first_fail, indomain_min) satisfy;", ""])


def compile_model(puzzle, folder, index):
    mzn = folder / f"p{index}.mzn"
    fzn = folder / f"p{index}.fzn"
    mzn.write_text(Model(puzzle).text(), encoding="utf-8")
    subprocess.run(["minizinc", "-c", "--solver", "gecode", str(mzn), "-o", str(fzn)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return fzn


def gecode(fzn):
    """Gecode's solve time in seconds and its count of solutions."""
    out = subprocess.run(["fzn-gecode", "-a", "-s", str(fzn)], check=True, capture_output=True, text=True).stdout
    seconds = float(re.search(r"solveTime=([0-9.e-]+)", out).group(1))
    count = int(re.search(r"solutions=(\d+)", out).group(1))
    return seconds, count


def ours(solver, puzzles, folder):
    """Our JSON seconds and counts, one thread, the puzzles as one batch."""
    listing = folder / "puzzles.txt"
    listing.write_text("".join(p + "\n" for p in puzzles), encoding="utf-8")
    out = subprocess.run([solver, "-g", "--batch", str(listing), "--jobs", "1", "--format", "json", "--count"],
                         check=True, capture_output=True, text=True).stdout
    answers = [json.loads(line) for line in out.splitlines()]
    return [(a["seconds"], a["count"]) for a in answers]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--solver", default=str(ROOT / "build" / "app" / "cryptarithm-solve"))
    parser.add_argument("--runs", type=int)
    parser.add_argument("--all", nargs="?", const=str(ROOT.parent / "shared" / "corpus"), metavar="CORPUS_DIR")
    args = parser.parse_args()
    install()
    if args.all:
        files = sorted((pathlib.Path(args.all) / "cryptator" / "multiplications").glob("*.db.txt"))
        puzzles = [line.strip() for f in files for line in f.read_text(encoding="utf-8").splitlines() if line.strip()]
    else:
        puzzles = SEVENTEEN
    runs = args.runs or (1 if args.all else 5)
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        models = [compile_model(p, folder, i) for i, p in enumerate(puzzles)]
        mine = [[] for _ in puzzles]
        theirs = [[] for _ in puzzles]
        counts = [None] * len(puzzles)
        for _ in range(runs):
            for i, (seconds, count) in enumerate(ours(args.solver, puzzles, folder)):
                mine[i].append(seconds)
                counts[i] = [count]
            for i, fzn in enumerate(models):
                seconds, count = gecode(fzn)
                theirs[i].append(seconds)
                counts[i].append(count)
    rows = [(statistics.median(t) * 1000, statistics.median(m) * 1000, c, p)
            for t, m, c, p in zip(theirs, mine, counts, puzzles)]
    differ = [r for r in rows if r[2][0] != r[2][1]]
    faster = sum(1 for r in rows if r[1] <= r[0])
    if not args.all:
        print("| Gecode (ms) | ours (ms) | ours / Gecode | solutions | puzzle |")
        print("|---|---|---|---|---|")
        for g, o, c, p in rows:
            print(f"| {g:.2f} | {o:.2f} | {o / g:.2f} | {c[0]} | `{p}` |")
    total_g = sum(r[0] for r in rows)
    total_o = sum(r[1] for r in rows)
    print(f"{len(rows)} puzzles, {runs} rounds: Gecode {total_g:.1f} ms, ours {total_o:.1f} ms in all "
          f"(median {statistics.median(r[0] for r in rows):.3f} and {statistics.median(r[1] for r in rows):.3f} ms); "
          f"ours at most Gecode's time on {faster}; counts differ on {len(differ)}")
    for g, o, c, p in differ:
        print(f"  counts differ: {p}: ours {c[0]}, Gecode {c[1]}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
