#!/usr/bin/env python3
"""scripts/check-layers --circles fails on files of tools/kiv-launchd that include one another,
however long the way round."""

import os
import tempfile
import unittest

from layers_test_support import SOURCE_ROOT, run_check, write_tree


# A folder without rooms whose files include one another one way: the logs above the relay, both
# above the opening of one log file.
ONE_WAY_TREE = {
    "log_file.h": "#include <string>\n",
    "log_file.cpp": '#include "log_file.h"\n#include "kiv_common/bounded_log.h"\n',
    "log_relay.h": '#include "log_file.h"\n',
    "log_relay.cpp": '#include "log_relay.h"\n#include "log_file.h"\n',
    "job_logs.h": '#include "log_file.h"\n',
    "job_logs.cpp": '#include "job_logs.h"\n#include "log_relay.h"\n',
    "interface/public_face.h": '#include "../job_logs.h"\n',
}


class CirclesTest(unittest.TestCase):
    def test_the_service_managers_own_tree_and_a_tree_that_goes_one_way_pass(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, ONE_WAY_TREE)
            for folder in (os.path.join(SOURCE_ROOT, "tools", "kiv-launchd"), root):
                run = run_check("--circles", folder)
                self.assertEqual(run.returncode, 0, folder + ": " + run.stderr)
                self.assertIn("include one another one way only", run.stdout)

    def test_files_that_include_one_another_fail_however_long_the_way_round(self):
        cases = [
            ("two sources", "log_file.cpp", '#include "log_file.h"\n#include "job_logs.h"\n',
             "job_logs.h:1 includes log_file, ", "log_file.cpp:2 includes job_logs"),
            ("a header", "log_file.h", '#include "log_relay.h"\n',
             "log_file.h:1 includes log_relay, ", "log_relay.cpp:2 includes log_file"),
            ("a folder below", "log_file.cpp", '#include "interface/public_face.h"\n',
             "interface/public_face.h:1 includes job_logs, ", "job_logs.h:1 includes log_file, ",
             "log_file.cpp:1 includes interface/public_face"),
        ]
        for name, path, text, *steps in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**ONE_WAY_TREE, path: text})
                run = run_check("--circles", root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn("a circle of includes", run.stderr)
                for step in steps:
                    self.assertIn(step, run.stderr)
                self.assertIn("1 circle(s) of includes", run.stderr)

    def test_a_folder_that_is_not_there_fails(self):
        run = run_check("--circles", "/nonexistent/kiv-launchd")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder at /nonexistent/kiv-launchd", run.stderr)


if __name__ == "__main__":
    unittest.main()
