#!/usr/bin/env python3
"""The console's general mode as a user runs it: general_console_test.py SOLVER EXERCISM_JSON."""
import json
import os
import pathlib
import pty
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty
import unittest

SOLVER = sys.argv[1]
EXERCISM = json.loads(pathlib.Path(sys.argv[2]).read_text())["cases"]
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"
# Under AddressSanitizer freed memory waits in a quarantine, which would look like growth.
os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"


RUSSIAN = {**{k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))},
           "LC_ALL": "C.UTF-8", "LANGUAGE": "ru"}
TRY_HELP = "Try 'cryptarithm-solve --help' for more information."


def run(args, stdin=b"", env=None):
    """Runs the solver; returns (status, stdout, stderr), the last two as texts."""
    done = subprocess.run([SOLVER, *args], input=stdin, capture_output=True, env=env)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def answer_line(puzzle, values, base=10):
    """The solution line the text format promises for these letter values."""
    letters = " ".join(f"{letter}={DIGITS[values[letter]]}" for letter in sorted(values))
    filled = "".join(DIGITS[values[c]] if c in values else c for c in " ".join(puzzle.split()))
    return f"{letters}  {filled}\n"


def random_sums(count, seed):
    """Sums of two to five words over eight letters, some with solutions, most without."""
    rng = random.Random(seed)
    word = lambda: "".join(rng.choice("ABCDEFGH") for _ in range(rng.randint(1, 4)))
    return [" + ".join(word() for _ in range(rng.randint(2, 5))) + " = " + word() for _ in range(count)]


class ExercismTest(unittest.TestCase):
    # Each Exercism puzzle on the command line gives its one solution, or none, and exit 0.
    def test_single_puzzles(self):
        for case in EXERCISM:
            puzzle, expected = case["input"]["puzzle"], case["expected"]
            with self.subTest(puzzle=puzzle[:40]):
                status, out, err = run([puzzle])
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(out, answer_line(puzzle, expected) + "1 solution\n" if expected else "no solution\n")

    # As a batch, in JSON: one object a line, parsed back to the expected letter values.
    def test_batch_json(self):
        puzzles = "".join(case["input"]["puzzle"] + "\n" for case in EXERCISM)
        status, out, err = run(["-g", "--batch", "--format", "json"], puzzles.encode())
        self.assertEqual((status, err), (0, ""))
        objects = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(objects), len(EXERCISM))
        for line, (got, case) in enumerate(zip(objects, EXERCISM), start=1):
            expected = case["expected"]
            self.assertEqual(got["line"], line)
            self.assertEqual(got["puzzle"], case["input"]["puzzle"])
            self.assertEqual(got["solutions"], [expected] if expected else [])
            self.assertEqual((got["count"], got["complete"]), (1 if expected else 0, True))
            self.assertGreaterEqual(got["seconds"], 0)


class OptionsTest(unittest.TestCase):
    # --max stops early and says so; --count gives only the verdict; the base writes digits a-z.
    def test_max_count_base(self):
        cases = [
            (["--max", "3", "A + B = C"], "A=1 B=2 C=3  1 + 2 = 3\nA=1 B=3 C=4  1 + 3 = 4\nA=1 B=4 C=5  1 + 4 = 5\n"
                                          "3 solutions (incomplete: stopped by --max)\n"),
            (["--count", "A + B = C"], "32 solutions\n"),
            (["--count", "AB = C + D"], "30 solutions\n"),
            (["--count", "--leading-zeros", "AB = C + D"], "62 solutions\n"),
            (["--max", "40", "--count", "A + B = C"], "32 solutions\n"),
            (["--base", "16", "--max", "1", "A + A = B"], "A=1 B=2  1 + 1 = 2\n"
                                                          "1 solution (incomplete: stopped by --max)\n"),
            (["--base", "16", "--count", "SEND + MORE = MONEY"], "28 solutions\n"),
            (["--base", "36", "--leading-zeros", "--count", "Z == ZZ"], "1 solution\n"),
            (["--base", "2", "A + A = AB"], "A=1 B=0  1 + 1 = 10\n1 solution\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run(args), (0, expected, ""))

    # Products, powers, systems and quoted constants: the digits go into the letters only, constants stay as written;
    # with --digits-as-letters a digit outside quotes is a symbol and gets a digit of its own.
    def test_expressions(self):
        cases = [
            (["--digits-as-letters", "fallout2 = dota2 * ico"],
             "2=4 a=5 c=2 d=9 f=7 i=8 l=0 o=1 t=3 u=6  75001634 = 91354 * 821\n1 solution\n"),
            (["--digits-as-letters", "--max", "1", "A1 * '2' = B2"],
             "1=3 2=6 A=1 B=2  13 * '2' = 26\n1 solution (incomplete: stopped by --max)\n"),
            (["mu * mu = tau && nu * '1' + mu * '10' = tau && mu * m = mu && mu * u = nu"],
             "a=5 m=1 n=9 t=2 u=6  16 * 16 = 256 && 96 * '1' + 16 * '10' = 256 && 16 * 1 = 16 && 16 * 6 = 96\n"
             "1 solution\n"),
            (["--base", "16", "--max", "1", "AB * '10' = ABC - C && C = 'f'"],
             "A=1 B=0 C=f  10 * '10' = 10f - f && f = 'f'\n1 solution (incomplete: stopped by --max)\n"),
            (["--max", "1", "(A + B) ^ '2' = CD"], "A=1 B=4 C=2 D=5  (1 + 4) ^ '2' = 25\n"
                                                   "1 solution (incomplete: stopped by --max)\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run(args), (0, expected, ""))

    # In JSON, --count leaves the solutions out and an early stop is incomplete.
    def test_json_count_and_max(self):
        status, out, _ = run(["--format", "json", "--count", "A + B = C"])
        got = json.loads(out)
        self.assertEqual((status, got["count"], got["complete"], "solutions" in got), (0, 32, True, False))
        got = json.loads(run(["--format", "json", "--max", "2", "A + B = C"])[1])
        self.assertEqual((got["count"], got["complete"], len(got["solutions"])), (2, False, 2))

    # Letters of any script and a puzzle with quotes and tabs make valid JSON.
    def test_json_of_any_text(self):
        puzzle = "удар +\tудар = драка"
        status, out, err = run(["--format", "json", puzzle])
        self.assertEqual((status, err), (0, ""))
        got = json.loads(out)
        self.assertEqual(got["puzzle"], puzzle)
        self.assertEqual(got["solutions"], [{"а": 2, "д": 1, "к": 5, "р": 6, "у": 8}])

    # Usage errors exit 64 and name what is wrong, before anything is solved.
    def test_usage_errors(self):
        cases = [
            (["--base", "1", "A = B"], "--base takes a whole number from 2 to 36, not '1'"),
            (["--base", "37", "A = B"], "--base takes a whole number from 2 to 36, not '37'"),
            (["--base", "1O", "A = B"], "--base takes a whole number from 2 to 36, not '1O'"),
            (["--max", "0", "A = B"], "--max takes a whole number of at least 1, not '0'"),
            (["--max", "-1", "A = B"], "--max takes a whole number of at least 1, not '-1'"),
            (["--format", "xml", "A = B"], "--format takes text or json, not 'xml'"),
            (["--jobs", "0", "-g", "--batch"], "--jobs takes a whole number from 1 to 1024, not '0'"),
            (["--down", "A = B"], "--down is for three-word puzzles only"),
            (["--base", "16", "a", "+", "b", "c"], "the general options need one PUZZLE, or -g with --batch"),
            (["--count", "--batch"], "the general options need one PUZZLE, or -g with --batch"),
            (["-g"], "expected a PUZZLE"),
            (["--base"], "option '--base' requires an argument"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = run(args)
                self.assertEqual((status, out), (64, ""))
                self.assertEqual(err.splitlines(), ["cryptarithm-solve: " + message, TRY_HELP])

    # -g joins its operands, so a puzzle needs no quotes.
    def test_general_joins_words(self):
        self.assertEqual(run(["-g", "SEND", "+", "MORE", "=", "MONEY"]),
                         run(["SEND + MORE = MONEY"]))


class RefusalTest(unittest.TestCase):
    # A refused puzzle says where and what on stderr, with exit 2 and nothing on stdout.
    def test_single_refusals(self):
        cases = [
            ("SEND + MORE", "column 1: no '='"),
            ("A + + B = C", "column 5: empty term"),
            ("A + B = C +", "column 11: operator '+' at the end"),
            ("ABCDEFGHIJK = A", "column 11: more than 10 distinct letters in base 10"),
            ("A + 1 = B", "column 5: digit '1' outside quotes"),
            ("A + B = C!", "column 10: "),
            ("", "column 1: empty equation"),
        ]
        for puzzle, message in cases:
            with self.subTest(puzzle=puzzle):
                status, out, err = run([puzzle])
                self.assertEqual((status, out), (2, ""))
                self.assertTrue(err.startswith("cryptarithm-solve: " + message), err)
                self.assertEqual(err.count("\n"), 1)
        status, _, err = run(["--base", "2", "A + B = C"])
        self.assertEqual((status, err), (2, "cryptarithm-solve: column 9: more than 2 distinct letters in base 2\n"))
        status, _, err = run([b"A = \xff".decode("latin-1").encode("latin-1").decode("utf-8", "surrogateescape")])
        self.assertEqual((status, err), (64, "cryptarithm-solve: the puzzle is not valid UTF-8\n"))

    # Malformed and refused batch lines are reported by line number in order, and the batch goes on.
    def test_batch_lines(self):
        long_line = "A" * (1 << 20) + " = B"
        cases = [
            # (input, status, puzzles answered in order, stderr)
            ("\ufeffA = B\n# note\n\n   \nI + BB == ILL\r\n", 0, ["A = B", "I + BB == ILL"], ""),
            ("\ufeff# note\nA = B", 0, ["A = B"], ""),
            ("A = B\nA + + B = C\nI + BB == ILL\n", 2, ["A = B", "I + BB == ILL"],
             "cryptarithm-solve: -:2: column 5: empty term"),
            ("A = \udcff\nA = B\n", 64, ["A = B"], "cryptarithm-solve: -:1: the puzzle is not valid UTF-8"),
            (f"A = B\n{long_line}\nA = C\n", 64, ["A = B", "A = C"],
             "cryptarithm-solve: -:2: longer than 1048576 bytes"),
            ("SEND + MORE\nA == B\nABCDEFGHIJK = A\n", 2, ["A == B"],
             "cryptarithm-solve: -:1: column 1: no '='|cryptarithm-solve: -:3: column 11: more than 10"),
        ]
        for text, status, answered, errors in cases:
            with self.subTest(text=text[:30]):
                got_status, out, err = run(["-g", "--batch"], text.encode("utf-8", "surrogateescape"))
                self.assertEqual(got_status, status)
                blocks = [block.splitlines()[0] for block in out.split("\n\n") if block]
                self.assertEqual(blocks, answered)
                lines = err.splitlines()
                wanted = errors.split("|") if errors else []
                self.assertEqual(len(lines), len(wanted), err)
                for line, start in zip(lines, wanted):
                    self.assertTrue(line.startswith(start), line)


class JsonErrorTest(unittest.TestCase):
    # With JSON every line sent gets its object, in line order: answers, and
    # refused or unreadable lines with their error and column; stderr keeps the messages.
    def test_error_objects_in_line_order(self):
        long_line = "A" * (1 << 20) + " = B"
        lines = ["A = B", "A + + B = C", "# comment", "", 'A = "B" \\ C', "A = \udcff", long_line,
                 "I + BB == ILL", "ABCDEFGHIJK = A"]
        batch = "\n".join(lines).encode("utf-8", "surrogateescape") + b"\n"
        wanted = [
            {"line": 1, "puzzle": "A = B", "count": 0},
            {"line": 2, "puzzle": "A + + B = C", "error": "empty term between '+' and '+'", "column": 5},
            {"line": 5, "puzzle": 'A = "B" \\ C', "error": "'\"' is neither a letter nor an operator", "column": 5},
            {"line": 6, "puzzle": "A = \ufffd", "error": "the puzzle is not valid UTF-8"},
            {"line": 7, "error": "longer than 1048576 bytes"},
            {"line": 8, "puzzle": "I + BB == ILL", "count": 1},
            {"line": 9, "puzzle": "ABCDEFGHIJK = A", "error": "more than 10 distinct letters in base 10",
             "column": 11},
        ]
        for jobs in ("1", "4"):
            with self.subTest(jobs=jobs):
                status, out, err = run(["-g", "--batch", "--format", "json", "--count", "--jobs", jobs], batch)
                self.assertEqual(status, 64)
                got = [json.loads(line) for line in out.splitlines()]
                for obj in got:
                    obj.pop("seconds", None)
                    obj.pop("complete", None)
                self.assertEqual(got, wanted)
                self.assertEqual(len(err.splitlines()), sum("error" in obj for obj in wanted), err)
                for obj in wanted:
                    if "error" in obj:
                        where = f"-:{obj['line']}: " + (f"column {obj['column']}: " if "column" in obj else "")
                        self.assertIn(f"cryptarithm-solve: {where}{obj['error']}\n", err)
        status, out, err = run(["--format", "json", "A + 1 = B"])
        self.assertEqual(status, 2)
        self.assertEqual(json.loads(out), {"puzzle": "A + 1 = B", "column": 5, "error":
                                           "digit '1' outside quotes: a constant is written in quotes, as '1', "
                                           "or --digits-as-letters reads digits as letters"})
        self.assertTrue(err.startswith("cryptarithm-solve: column 5: digit '1'"), err)


class TranslationTest(unittest.TestCase):
    # Under a Russian locale every message is Russian: a line left in English
    # has passed by the catalogue.
    def test_every_message_in_russian(self):
        long_line = "A" * (1 << 20) + " = B"
        refused = ["A &B = C", "A + 1 = B", "A + B = C!", "A = 'B'", "A = '1", "A = ''", "A = '12' && ",
                   "A = B ; ; C = D", "= B", "A + B", "A =", "A = B = C", "(A = B", "A) = B", "A = B ^ C",
                   "A ^ '2000' = B", "A ^ ('1' - '2') = B", "A ^ ('3' / '2') = B", "A = ()", "A B = C",
                   "A + = B", "A + + B = C", "A = B +", "A \u2013 B = C", "A\u00ad = B", "A = '1\u200b'",
                   "A ^ ('1' % '0') = B", "A < B < C", "< B", "* A = B", "ABCDEFGHIJK = A",
                   "(" * 1001 + "A" + ")" * 1001 + " = B", "A" + " + A" * 20001 + " = B",
                   "A ^ '1000' ^ '1000' ^ '1000' = B"]
        batch = "\n".join([*refused, "A = \udcff", long_line, "A = B"]) + "\n"
        runs = [
            (["-g", "--batch"], batch.encode("utf-8", "surrogateescape")),
            (["--base", "2", "A + B = C"], b""),
            ([b"A = \xff".decode("utf-8", "surrogateescape")], b""),
            (["-g", "--batch", "/nonexistent/batch", "/"], b""),
            (["A = B", "B = C"], b""),
            (["--jobs", "0", "-g", "--batch"], b""),
            (["--frobnicate"], b""),
        ]
        for args, stdin in runs:
            with self.subTest(args=[a[:20] for a in args]):
                _, _, err = run(args, stdin, RUSSIAN)
                lines = err.splitlines()
                self.assertTrue(lines)
                for line in lines:
                    self.assertRegex(line, "[а-яА-ЯёЁ]", line[:200])
                    self.assertFalse(line.startswith("Try "), line)
        _, _, err = run(["-g", "--batch"], batch.encode("utf-8", "surrogateescape"), RUSSIAN)
        self.assertEqual(len(err.splitlines()), len(refused) + 2)
        self.assertIn("cryptarithm-solve: -:2: столбец 5: цифра '1' вне кавычек", err)


class BatchFileTest(unittest.TestCase):
    # A batch FILE names its lines in messages; a full disk is a write error; a closed pipe ends as SIGPIPE does.
    def test_file_name_and_closed_pipe(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as batch:
            batch.write("A = B\nA + + B = C\n")
            batch.flush()
            for args in (["-g", f"--batch={batch.name}"], ["-g", "--batch", batch.name]):
                with self.subTest(args=args):
                    self.assertEqual(run(args), (2, "A = B\nno solution\n\n",
                                                 f"cryptarithm-solve: {batch.name}:2: column 5: empty term "
                                                 "between '+' and '+'\n"))
        for args in (["A + B = C"], ["-g", "--batch", "--jobs", "2", "--leading-zeros"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                failed = subprocess.run([SOLVER, *args], input=b"ABC + DEF = GHI\n" * 3, stdout=full,
                                        stderr=subprocess.PIPE)
                self.assertEqual((failed.returncode, failed.stderr.decode()),
                                 (1, "cryptarithm-solve: cannot write the transcript: No space left on device\n"))
        reader = subprocess.Popen(["head", "-c", "1"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        solver = subprocess.run([SOLVER, "--leading-zeros", "ABC + DEF = GHI"], stdout=reader.stdin,
                                stderr=subprocess.PIPE)
        reader.stdin.close()
        reader.wait()
        self.assertEqual((solver.returncode, solver.stderr), (-signal.SIGPIPE, b""))


class PipeTest(unittest.TestCase):
    # Fed through a pipe, each puzzle is answered before the next line comes, on one thread or many.
    def test_answers_before_input_ends(self):
        for jobs in ("1", "4"):
            with self.subTest(jobs=jobs):
                process = subprocess.Popen([SOLVER, "-g", "--batch", "--jobs", jobs], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE)
                for line, answer in (("A == B", "no solution\n"),
                                     ("I + BB == ILL", "B=9 I=1 L=0  1 + 99 == 100\n1 solution\n")):
                    process.stdin.write((line + "\n").encode())
                    process.stdin.flush()
                    got = b""
                    while not got.endswith(b"\n\n"):
                        self.assertTrue(select.select([process.stdout], [], [], 20)[0], f"no answer to {line}")
                        got += os.read(process.stdout.fileno(), 65536)
                    self.assertEqual(got.decode(), f"{line}\n{answer}\n")
                process.stdin.close()
                self.assertEqual(process.stdout.read(), b"")
                self.assertEqual(process.wait(), 0)
                process.stdout.close()


    # A read that fails (the terminal it reads hung up) is no end of input: the answers so far, a message, exit 1.
    def test_failed_read(self):
        for jobs in ("1", "4"):
            with self.subTest(jobs=jobs):
                leader, follower = pty.openpty()
                tty.setraw(follower)
                process = subprocess.Popen([SOLVER, "-g", "--batch", "--jobs", jobs], stdin=leader,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                os.close(leader)
                os.write(follower, b"A == B\n")
                self.assertTrue(select.select([process.stdout], [], [], 20)[0])
                self.assertEqual(os.read(process.stdout.fileno(), 65536), b"A == B\nno solution\n\n")
                os.close(follower)
                out, err = process.communicate(timeout=20)
                self.assertEqual((process.returncode, out, err.decode()),
                                 (1, b"", "cryptarithm-solve: -:2: cannot read: Input/output error\n"))


class JobsTest(unittest.TestCase):
    # Many threads write exactly what one thread writes, refusals on stderr included.
    def test_jobs_match_one_thread(self):
        lines = random_sums(300, 1) + [case["input"]["puzzle"] for case in EXERCISM]
        random.Random(2).shuffle(lines)
        lines[::37] = ["A + + B = C"] * len(lines[::37])
        batch = "".join(line + "\n" for line in lines).encode()
        one = run(["-g", "--batch", "--jobs", "1"], batch)
        self.assertEqual(one[0], 2)
        self.assertEqual(one[1].count("\n\n"), len(lines) - len(lines[::37]))
        for jobs in ["2", "8"]:
            with self.subTest(jobs=jobs):
                self.assertEqual(run(["-g", "--batch", "--jobs", jobs], batch), one)
        for case in EXERCISM:
            if case["expected"]:
                self.assertIn(answer_line(case["input"]["puzzle"], case["expected"]), one[1])

    # Lines that a slow job hands back to other threads keep their place, refusals included.
    def test_shared_lines_keep_order(self):
        lines = ["ABC + DEF = GHI", "A + + B = C", "I + BB == ILL", "A == B"] * 12  # the first about 1 ms
        batch = "".join(line + "\n" for line in lines).encode()
        one = run(["-g", "--batch", "--jobs", "1", "--leading-zeros"], batch)
        self.assertEqual((one[0], one[1].count("\n\n"), one[2].count("\n")), (2, 36, 12))
        for jobs in ("3", "8"):
            with self.subTest(jobs=jobs):
                self.assertEqual(run(["-g", "--batch", "--jobs", jobs, "--leading-zeros"], batch), one)

    # A puzzle with more output than a job holds streams through, in order, on many threads.
    def test_long_output_in_order(self):
        batch = b"ABC + DEF = GHI\nA + B = C\nABC + DEF = GHI\nA == B\nABC + DEF = GHI\nA + B = C\n"
        one = run(["-g", "--batch", "--jobs", "1", "--leading-zeros"], batch)
        self.assertGreater(len(one[1]), 250000)
        self.assertEqual(run(["-g", "--batch", "--jobs", "4", "--leading-zeros"], batch), one)


class ProgressTest(unittest.TestCase):
    # About two seconds of search; the progress shows after one.
    LONG = "ABCDEFG + HIJKLMN = OPQRABC"
    OPTIONS = ["--base", "18", "--max", "1000000", "--count"]
    VERDICT = "1000000 solutions (incomplete: stopped by --max)\n"

    def run_on_terminal(self, args, pattern, env=None):
        """Runs the solver with stderr on a terminal; checks the progress lines and that they are wiped."""
        leader, follower = pty.openpty()
        started = time.monotonic()
        process = subprocess.Popen([SOLVER, *args], stdout=subprocess.PIPE, stderr=follower, env=env)
        os.close(follower)
        out = process.communicate(timeout=120)[0].decode()
        elapsed = time.monotonic() - started
        err = b""
        while select.select([leader], [], [], 0)[0]:
            try:
                chunk = os.read(leader, 65536)
            except OSError:
                break
            if not chunk:
                break
            err += chunk
        os.close(leader)
        shown = re.findall(r"\r([^\r]*)\x1b\[K", err.decode())
        self.assertEqual(re.sub(r"\r[^\r]*\x1b\[K", "", err.decode()), "")
        for line in shown:
            self.assertTrue(line == "" or re.fullmatch(pattern, line), line)
        if shown:
            self.assertEqual(shown[-1], "")
        if elapsed > 1.5:
            self.assertTrue(any(shown), f"no progress in {elapsed:.1f} s")
        return process.returncode, out

    # On a terminal a long puzzle shows its share searched, a batch file its puzzles done and its long puzzle;
    # both are wiped at the end.
    def test_progress_on_terminal(self):
        self.assertEqual(self.run_on_terminal([*self.OPTIONS, self.LONG], r"cryptarithm-solve: \d+% searched"),
                         (0, self.VERDICT))
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as batch:
            batch.write("A == B\n" + self.LONG + "\nI + BB == ILL\n")
            batch.flush()
            pattern = r"cryptarithm-solve: (1 puzzle|\d+ puzzles) done, \d+% of .* read(; line 2: \d+% searched)?"
            self.assertEqual(self.run_on_terminal(["-g", *self.OPTIONS, "--batch", batch.name], pattern),
                             (0, f"A == B\nno solution\n\n{self.LONG}\n{self.VERDICT}\nI + BB == ILL\n1 solution\n\n"))
            # The progress is in the messages' language too.
            pattern = (r"cryptarithm-solve: \d+ головолом(ка решена|ки решены|ок решено), прочитано \d+% из .*"
                       r"(; строка 2: просмотрено \d+%)?")
            self.assertEqual(self.run_on_terminal(["-g", *self.OPTIONS, "--batch", batch.name], pattern, RUSSIAN)[0], 0)


class ParallelTest(unittest.TestCase):
    # The README's recipe: GNU parallel splits a batch into blocks and keeps their order.
    def test_parallel_recipe(self):
        parallel = shutil.which("parallel")
        if not parallel:
            self.skipTest("GNU parallel is not installed")
        lines = random_sums(250, 3)
        batch = "".join(line + "\n" for line in lines).encode()
        whole = run(["-g", "--batch"], batch)
        recipe = subprocess.run([parallel, "--will-cite", "--pipe", "--keep-order", "-N", "100", "-j", "2",
                                 SOLVER, "-g", "--batch"], input=batch, capture_output=True)
        self.assertEqual((recipe.returncode, recipe.stdout.decode(), recipe.stderr.decode()), whole)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
