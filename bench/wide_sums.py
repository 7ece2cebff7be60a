#!/usr/bin/env python3
"""Sums of a few letters in long words, whose weights pass 128 bits.

    bench/wide_sums.py [--seed N] [--count N] [--letters ABCDE] [--bytes N] > FILE
    /usr/bin/time -f '%e s %M KB' build/app/cryptarithm-solve --base 29 -g --count --batch FILE

Each line is one sum of random words of 20 to 40 letters, about BYTES long,
split at a random term into its two sides. With five letters in base 29 there
are 14.2 million assignments, and every letter stands in the units column, so
no column can be checked before the last letter: such a puzzle shows whether
the solver's time stays near that of trying every assignment.
"""
import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--letters", default="ABCDE")
    parser.add_argument("--bytes", type=int, default=1450)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    for _ in range(options.count):
        terms, size = [], 0
        while size < options.bytes:
            word = "".join(rng.choice(options.letters) for _ in range(rng.randint(20, 40)))
            terms.append(word)
            size += len(word) + 3
        split = rng.randint(1, len(terms) - 1)
        print(" + ".join(terms[:split]) + " = " + " + ".join(terms[split:]))


if __name__ == "__main__":
    main()
