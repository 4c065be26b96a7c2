#!/usr/bin/env python3
"""bench/lib/figures.py reads the figures a bench printed: each is labelled by the words that name
it, so that two figures of one line never share a label, and keyed alike in two runs."""

import os
import subprocess
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FIGURES = os.path.join(SOURCE_ROOT, "bench", "lib", "figures.py")


def figures(output):
    run = subprocess.run(["python3", FIGURES], input=output, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return [tuple(line.split("\t")[1:]) for line in run.stdout.splitlines()]


class BenchFiguresTest(unittest.TestCase):
    def test_each_figure_is_named_by_the_words_that_name_it(self):
        cases = [
            ("kiv-control, pet off: rss 39.0 MB (1.43x the minimal program), pss 18.1 MB (1.81x), cpu 0.00 %\n",
             [("kiv-control, pet off: rss", "39.0", "MB"),
              ("kiv-control, pet off: rss: the minimal program", "1.43", "x"),
              ("kiv-control, pet off: pss", "18.1", "MB"),
              ("kiv-control, pet off: pss: ratio", "1.81", "x"),
              ("kiv-control, pet off: cpu", "0.00", "%")]),
            ("status median 7.66 ms, ratio to curl: 0.9\n",
             [("status median", "7.66", "ms"), ("status median: ratio to curl", "0.9", "")]),
            ("small objects:\n  parseBoundedJSON, 1 MiB 21.2 ms (plain parse 19.6 ms)\n",
             [("small objects: parseBoundedJSON, 1 MiB", "21.2", "ms"),
              ("small objects: parseBoundedJSON, 1 MiB: plain parse", "19.6", "ms")]),
            ("the pet adds cpu +0.33 % (target at most 1 %), rss +1.2 MB (target at most 15 MB)\n",
             [("the pet adds cpu", "+0.33", "%"), ("the pet adds cpu: rss", "+1.2", "MB")]),
            ("token assignments: 1048576 bytes each\n  redactSecrets, dense 27.7 ms\n"
             "every kind of credential: 1048576 bytes each\n  redactSecrets, dense 29.1 ms\n",
             [("token assignments: # bytes each: redactSecrets, dense", "27.7", "ms"),
              ("every kind of credential: # bytes each: redactSecrets, dense", "29.1", "ms")]),
            ("home: 1000 transcripts, 2 GB in all\n  Warning: The first benchmarking run for this command was"
             " significantly slower than the rest (12.5 ms).\nfind median 8.5 ms\n",
             [("find median", "8.5", "ms")]),
            ("target rss at most 56 MB and 1.6x the minimal program: met (largest 40.2 MB, 1.47x)\n", []),
        ]
        for output, expected in cases:
            with self.subTest(output=output):
                self.assertEqual(figures(output), expected)

    def test_the_same_figure_of_two_runs_has_the_same_key(self):
        def keys(output):
            run = subprocess.run(["python3", FIGURES], input=output, capture_output=True, text=True)
            return [line.split("\t")[0] for line in run.stdout.splitlines()]

        self.assertEqual(keys("run 1: install 1.72 s, update 1.78 s\n"), keys("run 1: install 1.81 s, update 1.70 s\n"))


if __name__ == "__main__":
    unittest.main()
