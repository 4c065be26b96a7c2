#!/usr/bin/env python3
"""scripts/other-debian mounts what the other release's system needs (/proc, /sys, a bind of /dev, a
devpts and a /dev/shm of its own) so that none of it reaches the machine's mounts, on a machine
whose mounts are shared as systemd makes them, neither while the system is in use nor after the run
is killed. The machine is stood in for by a mount namespace of the test's own whose /dev is made
shared; the script's mounting functions run in it against an empty folder standing for the system,
and the namespace's mount table is read before, while they hold, and after a kill."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OTHER_DEBIAN = os.path.join(SOURCE_ROOT, "scripts", "other-debian")

# Runs inside the stand-in machine: prints its mount table before, while the system's mounts are
# held (the mounting process waits until it is killed), and after the kill, each after a marker line.
MACHINE = r"""
set -euo pipefail
mountpoint -q /dev || mount --rbind /dev /dev
mount --make-shared /dev
source "$OTHER_DEBIAN"
root=$WORK/system ready=$WORK/ready
mkdir -p "$root/proc" "$root/sys" "$root/dev"
echo "== before"; cat /proc/self/mountinfo
set -m
with_own_mounts "$BASH" -c 'source "$OTHER_DEBIAN"; root=$0; mount_system; touch "$1"; exec sleep 600' \
  "$root" "$ready" &
holder=$!
set +m
for _ in $(seq 200); do [[ -e $ready ]] && break; sleep 0.05; done
[[ -e $ready ]] || { echo "the system's mounts were not made" >&2; kill -KILL -- "-$holder"; exit 1; }
echo "== during"; cat /proc/self/mountinfo
kill -KILL -- "-$holder"
wait "$holder" || true
echo "== after"; cat /proc/self/mountinfo
"""


def why_the_stand_in_cannot_run():
    if os.geteuid() != 0:
        return "mounting takes root"
    if shutil.which("unshare") is None or shutil.which("findmnt") is None:
        return "unshare or findmnt is missing"
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "--", "mount", "-t", "tmpfs",
                            "probe", "/mnt"], capture_output=True, text=True)
    if probe.returncode != 0:
        return "this machine refuses a mount namespace with mounts of its own: " + probe.stderr.strip()
    return None


class OtherDebianMounts(unittest.TestCase):
    def setUp(self):
        reason = why_the_stand_in_cannot_run()
        if reason:
            self.skipTest(reason)
        self.work = tempfile.mkdtemp(prefix="kiv-other-debian-mounts-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def tables(self):
        environment = dict(os.environ, OTHER_DEBIAN=OTHER_DEBIAN, WORK=self.work)
        run = subprocess.run(["unshare", "--mount", "--propagation", "private", "--", "bash", "-c", MACHINE],
                             env=environment, capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        tables, current = {}, None
        for line in run.stdout.splitlines():
            if line.startswith("== "):
                current = tables.setdefault(line[3:], [])
            else:
                current.append(line)
        return tables

    # A mount table's lines less the mount's own ids, which a remount changes, kept as they read.
    @staticmethod
    def mounts(table):
        return sorted(" ".join(line.split()[2:]) for line in table)

    @staticmethod
    def in_trees_the_script_mounts(mount):
        mount_point = mount.split()[1]
        return any(mount_point == tree or mount_point.startswith(tree + "/") for tree in ("/dev", "/proc", "/sys"))

    def test_nothing_of_the_system_reaches_the_machine_while_it_runs_or_after_a_kill(self):
        tables = self.tables()
        before = self.mounts(tables["before"])
        # Judged by what appeared and by what went from the trees the script mounts in: the other tests
        # of the suite mount and unmount their own small file systems on this machine meanwhile, and
        # a copy of the machine's table may lose one of those (a test home's tmpfs) between two reads.
        for moment in ("during", "after"):
            now = self.mounts(tables[moment])
            appeared = sorted(set(now) - set(before))
            self.assertEqual(appeared, [], f"{moment} the run, the machine got {appeared}")
            gone = [mount for mount in sorted(set(before) - set(now)) if self.in_trees_the_script_mounts(mount)]
            self.assertEqual(gone, [], f"{moment} the run, the machine lost {gone}")
        machine_dev = [line for line in before if line.split()[2] in ("/dev/shm", "/dev/pts")]
        self.assertTrue(machine_dev, "the stand-in machine has its /dev/shm and /dev/pts")


if __name__ == "__main__":
    unittest.main()
