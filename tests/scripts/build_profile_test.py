#!/usr/bin/env python3
"""scripts/build-profile reads a build tree's ninja log: a step is counted once however many
outputs it has, a step built again counts its last run, and a log longer than a pipe holds is
read to its end."""

import os
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PROFILE = os.path.join(SOURCE_ROOT, "scripts", "build-profile")


def log_line(start_ms, end_ms, output, command_hash):
    return f"{start_ms}\t{end_ms}\t0\t{output}\t{command_hash}\n"


class BuildProfileTest(unittest.TestCase):
    def profile(self, lines, count=5):
        with tempfile.TemporaryDirectory() as build:
            with open(os.path.join(build, ".ninja_log"), "w") as log:
                log.write("# ninja log v5\n")
                log.writelines(lines)
            run = subprocess.run([PROFILE, build, str(count)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def test_a_step_with_several_outputs_counts_once(self):
        lines = [
            # One moc step writing two files, each listed twice (relative and absolute).
            log_line(0, 4000, "app/x_autogen/timestamp", "aa"),
            log_line(0, 4000, "app/x_autogen/mocs_compilation.cpp", "aa"),
            log_line(0, 4000, "/b/app/x_autogen/timestamp", "aa"),
            log_line(0, 4000, "/b/app/x_autogen/mocs_compilation.cpp", "aa"),
            log_line(0, 2000, "app/CMakeFiles/x.dir/a.cpp.o", "bb"),
        ]
        self.assertIn("step seconds in all: 6\n", self.profile(lines))

    def test_a_step_built_again_counts_its_last_run(self):
        lines = [
            log_line(0, 9000, "app/CMakeFiles/x.dir/a.cpp.o", "bb"),
            log_line(10000, 11000, "app/CMakeFiles/x.dir/a.cpp.o", "cc"),
        ]
        self.assertIn("step seconds in all: 1\n", self.profile(lines))

    def test_a_long_log_is_read_to_its_end(self):
        lines = [log_line(0, 1000 + index, f"lib/CMakeFiles/t{index % 7}.dir/f{index}.cpp.o", f"h{index}")
                 for index in range(20000)]
        output = self.profile(lines, count=3)
        per_target = output.split("seconds per target (compiles of a target summed):\n")[1].splitlines()
        self.assertEqual(len(per_target), 3)
        self.assertTrue(all(line.split()[1].startswith("t") for line in per_target), per_target)


if __name__ == "__main__":
    unittest.main()
