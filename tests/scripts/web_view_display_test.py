#!/usr/bin/env python3
"""tests/app/memories_web's runner against a stand-in Xvfb that exits as soon as it has started, in
a pid namespace of the test's own where the next process identifier can be chosen: the tests'
stand-in gives the identifier the X server had to a newcomer that records a SIGTERM. The runner
must signal the X server only while it is a child not yet reaped, so the newcomer hears nothing.
Skipped (and said so) where no pid namespace can be made."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RUNNER = os.path.join(SOURCE_ROOT, "tests", "app", "memories_web", "run_under_xvfb.py")

# Names a display on -displayfd when asked to, records its identifier and ends at once.
STAND_IN_XVFB = """#!/bin/sh
echo $$ >> "$WORK/server-pids"
while [ $# -gt 0 ]; do
  [ "$1" = -displayfd ] && { echo 97 >&"$2"; }
  shift
done
exit 0
"""

# Gives the X server's last identifier to a newcomer that records a SIGTERM, and passes.
STAND_IN_TESTS = """#!/bin/sh
server=$(tail -n 1 "$WORK/server-pids")
echo $((server - 1)) > /proc/sys/kernel/ns_last_pid
sh -c 'trap "echo TERM > \\"$WORK/newcomer\\"; exit 0" TERM; echo $$ > "$WORK/newcomer-pid"; while :; do sleep 0.05; done' &
while [ ! -s "$WORK/newcomer-pid" ]; do sleep 0.05; done
exit 0
"""


def pid_namespace_command():
    unshare = shutil.which("unshare")
    if not unshare:
        return None
    for options in (["--pid", "--fork"], ["--user", "--map-root-user", "--pid", "--fork"]):
        if subprocess.run([unshare, *options, "true"], capture_output=True).returncode == 0:
            return [unshare, *options]
    return None


class ServerIdentifierTest(unittest.TestCase):
    def test_a_server_that_ended_early_leaves_its_identifiers_next_holder_unsignalled(self):
        namespace = pid_namespace_command()
        if not namespace:
            self.skipTest("no pid namespace of the test's own can be made here")
        work = tempfile.mkdtemp(prefix="kiv-web-view-display-")
        self.addCleanup(shutil.rmtree, work, True)
        for name, text in (("Xvfb", STAND_IN_XVFB), ("tests", STAND_IN_TESTS)):
            with open(os.path.join(work, name), "w") as program:
                program.write(text)
            os.chmod(os.path.join(work, name), 0o755)
        environment = dict(os.environ, WORK=work, PATH=work + os.pathsep + os.environ["PATH"])
        # The namespace outlives the runner by a second: its first process's end would kill the
        # newcomer before it could record a signal sent at the runner's end.
        linger = '"$0" "$@"; status=$?; sleep 1; exit $status'
        run = subprocess.run([*namespace, "sh", "-c", linger, RUNNER, os.path.join(work, "Xvfb"), os.path.join(work, "tests")],
                             env=environment, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.exists(os.path.join(work, "newcomer-pid")), run.stderr)
        self.assertFalse(os.path.exists(os.path.join(work, "newcomer")),
                         "the newcomer holding the ended X server's identifier got its SIGTERM")


if __name__ == "__main__":
    unittest.main()
