#!/usr/bin/env python3
"""Every program scripts/other-debian runs inside the other release's system starts from the
system's own environment and the variables the script gives it, never from this machine's: a TMPDIR
of this machine's names a folder the system lacks, and made ca-certificates' set-up fail there. The
system is stood in for by a chroot on PATH that runs its command here, so what the command's
environment holds can be read."""

import os
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OTHER_DEBIAN = os.path.join(SOURCE_ROOT, "scripts", "other-debian")

# Drops the system's folder and runs the rest here.
STAND_IN_CHROOT = "#!/bin/sh\nshift\nexec \"$@\"\n"


class OtherDebianEnvironment(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="kiv-other-debian-environment-")
        self.addCleanup(self.work.cleanup)
        self.bin_folder = os.path.join(self.work.name, "bin")
        os.mkdir(self.bin_folder)
        chroot = os.path.join(self.bin_folder, "chroot")
        with open(chroot, "w") as script:
            script.write(STAND_IN_CHROOT)
        os.chmod(chroot, 0o755)
        self.log = os.path.join(self.work.name, "upgrade.log")
        # What this machine's environment may hold that the system has not.
        self.environment = dict(os.environ, PATH=self.bin_folder + os.pathsep + os.environ["PATH"],
                                TMPDIR=os.path.join(self.work.name, "not-in-the-system"), LANG="xx_XX.UTF-8",
                                KIV_MACHINE_ONLY="1")

    def run_script(self, commands):
        script = f'source "{OTHER_DEBIAN}"; root=/system release=trixie upgrade_log="{self.log}"; {commands}'
        return subprocess.run(["bash", "-c", script], env=self.environment, capture_output=True, text=True,
                              timeout=60)

    @staticmethod
    def variables(printed):
        return dict(line.split("=", 1) for line in printed.splitlines() if "=" in line)

    def test_each_way_into_the_system_gives_its_own_environment_and_the_given_variables(self):
        cases = [
            ("the build's run", "in_system CI=true JOBS=2 printenv", {"CI": "true", "JOBS": "2"}),
            ("an upgrade step", f'upgrade_step 10s printenv && cat "{self.log}"',
             {"DEBIAN_FRONTEND": "noninteractive"}),
        ]
        for name, commands, given in cases:
            with self.subTest(name):
                done = self.run_script(commands)
                self.assertEqual(done.returncode, 0, done.stderr)
                variables = self.variables(done.stdout)
                for machine_only in ("TMPDIR", "KIV_MACHINE_ONLY"):
                    self.assertNotIn(machine_only, variables)
                self.assertEqual(variables.get("LANG"), "C.UTF-8")
                self.assertEqual(variables.get("HOME"), "/root")
                self.assertNotIn(self.bin_folder, variables.get("PATH", ""))
                for name_, value in given.items():
                    self.assertEqual(variables.get(name_), value)

    def test_an_upgrade_step_that_runs_out_of_time_says_which_and_shows_its_log(self):
        done = self.run_script("upgrade_step 0.2s sleep 5")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("'sleep 5' took longer than 0.2s", done.stderr)
        self.assertIn(f"the end of {self.log}", done.stderr)


if __name__ == "__main__":
    unittest.main()
