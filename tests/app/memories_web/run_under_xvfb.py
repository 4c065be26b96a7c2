#!/usr/bin/env python3
"""Runs the web view's tests on an X server of their own. Under a heavily loaded machine the web
engine's start-up has been seen to stall for good before the page loads (no wait of the test
returns, so the event loop itself is stuck inside the engine). A stalled run is stopped after a
minute and tried once more, on a new server; a run that fails any other way fails at once.

The server is started here rather than by xvfb-run, whose end sends SIGTERM to the server's process
identifier even when the server ended and was reaped long before, by which time the identifier can
name another program (on a busy machine, another test's). Here a signal goes only to a child not
yet reaped: the server through subprocess, which reaps it here alone, and the tests' process group
while its leader, left unreaped until the group has been stopped, holds the group's number.

usage: run_under_xvfb.py path/to/Xvfb path/to/app_memories_web_tests"""

import os
import select
import signal
import subprocess
import sys
import time

STALL_SECONDS = 60
KILL_AFTER_SECONDS = 5
START_SECONDS = 10
POLL_SECONDS = 0.1


def stop_server(server):
    # terminate() and kill() signal nothing once the server has been reaped.
    server.terminate()
    try:
        server.wait(KILL_AFTER_SECONDS)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def start_server(xvfb):
    """The server and its display, once it accepts clients (-displayfd names a free display then)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + START_SECONDS
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.endswith(b"\n"):
        stop_server(server)
        sys.exit(f"run_under_xvfb.py: {xvfb} named no display within {START_SECONDS} seconds")
    return server, ":" + number.decode().strip()


def has_ended(process):
    """Whether the process has ended, leaving it unreaped."""
    return os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


def wait_unreaped(process, seconds):
    deadline = time.monotonic() + seconds
    while not has_ended(process) and time.monotonic() < deadline:
        time.sleep(POLL_SECONDS)
    return has_ended(process)


def signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass


def run_tests(tests, display):
    """The tests' exit status as a shell gives it, or None when they stalled and were stopped with
    everything they started (the web engine's own processes)."""
    process = subprocess.Popen([tests], env=dict(os.environ, DISPLAY=display), process_group=0)
    stalled = not wait_unreaped(process, STALL_SECONDS)
    if stalled:
        signal_group(process, signal.SIGTERM)
        wait_unreaped(process, KILL_AFTER_SECONDS)
        signal_group(process, signal.SIGKILL)
    status = process.wait()
    if stalled:
        return None
    return 128 - status if status < 0 else status


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: run_under_xvfb.py path/to/Xvfb path/to/app_memories_web_tests")
    xvfb, tests = sys.argv[1:]
    for attempt in (1, 2):
        server, display = start_server(xvfb)
        try:
            status = run_tests(tests, display)
        finally:
            stop_server(server)
        if status is not None:
            return status
        print(f"run_under_xvfb.py: attempt {attempt} stalled in the web engine for a minute and was stopped",
              file=sys.stderr)
    return 124


if __name__ == "__main__":
    sys.exit(main())
