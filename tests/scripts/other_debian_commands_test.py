#!/usr/bin/env python3
"""What scripts/other-debian runs in its clone inside the other release's system: the README's
`make test`, then `make build-run`, then `make bench-smoke` (or those of them KIV_OTHER_DEBIAN_TARGETS
names, as CI names `make test` alone), each followed by a "ci step:" line of its CPU and wall time,
and a failing command ends the step with its status before the next one runs. A make on PATH stands
in for the real one and notes each target it is asked for."""

import os
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OTHER_DEBIAN = os.path.join(SOURCE_ROOT, "scripts", "other-debian")

# Notes its target in the clone's folder and fails for the one named in FAIL_TARGET.
STAND_IN_MAKE = '#!/bin/sh\necho "$1" >>made\necho "making $1"\n[ "$1" != "$FAIL_TARGET" ]\n'


class OtherDebianCommands(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="kiv-other-debian-commands-")
        self.addCleanup(self.work.cleanup)
        self.clone = os.path.join(self.work.name, "clone")
        bin_folder = os.path.join(self.work.name, "bin")
        os.mkdir(self.clone)
        os.mkdir(bin_folder)
        make = os.path.join(bin_folder, "make")
        with open(make, "w") as script:
            script.write(STAND_IN_MAKE)
        os.chmod(make, 0o755)
        self.path = bin_folder + os.pathsep + os.environ["PATH"]

    def run_commands(self, fail_target="", named=None):
        script = (f'source "{OTHER_DEBIAN}"; targets=$(chosen_targets) || exit; '
                  f'bash -c "$readme_commands" readme-commands trixie "{self.clone}" "$targets"')
        environment = dict(os.environ, PATH=self.path, FAIL_TARGET=fail_target)
        environment.pop("KIV_OTHER_DEBIAN_TARGETS", None)
        if named is not None:
            environment["KIV_OTHER_DEBIAN_TARGETS"] = named
        return subprocess.run(["bash", "-c", script], env=environment, capture_output=True, text=True, timeout=60)

    def made(self):
        with open(os.path.join(self.clone, "made")) as made:
            return made.read().split()

    def test_each_command_runs_in_turn_until_one_fails(self):
        cases = [
            ("all pass", "", None, 0, ["test", "build-run", "bench-smoke"]),
            ("make test fails", "test", None, 1, ["test"]),
            ("make build-run fails", "build-run", None, 1, ["test", "build-run"]),
            ("make bench-smoke fails", "bench-smoke", None, 1, ["test", "build-run", "bench-smoke"]),
            ("CI's make test alone", "", "test", 0, ["test"]),
            ("named out of order, run in order", "", "bench-smoke test", 0, ["test", "bench-smoke"]),
        ]
        for name, fail_target, named, status, made in cases:
            with self.subTest(name):
                os.makedirs(self.clone, exist_ok=True)
                if os.path.exists(os.path.join(self.clone, "made")):
                    os.remove(os.path.join(self.clone, "made"))
                done = self.run_commands(fail_target, named)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(self.made(), made)
                steps = [line for line in done.stdout.splitlines() if line.startswith("ci step:")]
                passed = [target for target in made if target != fail_target]
                self.assertEqual(len(steps), len(passed), done.stdout)
                for line, target in zip(steps, passed):
                    self.assertRegex(line, rf"^ci step: Debian trixie: make {target}: \d+\.\d CPU-s, \d+ s wall$")
                self.assertIn(f"making {made[-1]}", done.stdout, "the command's own output is shown")

    def test_a_step_it_does_not_run_is_refused_before_any_runs(self):
        for named in ["deploy", "test; rm -rf /", "test run"]:
            with self.subTest(named):
                done = self.run_commands(named=named)
                self.assertEqual(done.returncode, 2, done.stdout)
                self.assertIn("is not a step this script runs (test build-run bench-smoke)", done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.clone, "made")))


if __name__ == "__main__":
    unittest.main()
