#!/usr/bin/python3
"""Times Quit in a running copy of Kiv Control, as a user meets it: from a real press of the panel's
"Quit" button (the space bar on it) to the end of the process. With --used, first opens the Activity window and goes
through each of its sections, as a day's use does. The buttons are found in the accessibility tree
(AT-SPI) and the press is the keyboard's (xdotool), so that the time is the application's, not that
of the animation of a button pressed through AT-SPI.

usage: quit_timer.py PID [--used] [--pause SECONDS]; prints "quit NNN.N ms"."""
import argparse
import os
import select
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from atspi_app import application, press, showing, until  # noqa: E402

SECTIONS = ["Sessions", "Meetings", "Speakers", "Memories", "Threads", "Tasks", "Messages"]


def window_holding(pid, x, y):
    """The process's shown X window whose columns hold x and whose top is above y (the panel's, whose
    scrolled column may reach below it)."""
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                             check=True, capture_output=True, text=True).stdout.split()
    for window in windows:
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], check=True, capture_output=True,
                               text=True).stdout
        geometry = dict(line.split("=", 1) for line in shell.split())
        left, top, width = int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"])
        if left <= x < left + width and top <= y:
            return window
    sys.exit("quit_timer: no window of the application holds its Quit button")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("--used", action="store_true")
    parser.add_argument("--pause", type=float, default=1.5)
    args = parser.parse_args()
    app = application()
    if args.used:
        press(app, "Open Activity")
        for section in SECTIONS:
            press(app, "Open " + section)
            time.sleep(args.pause)
    # The button stands at the foot of the panel's scrolled column, maybe below the screen: it is
    # given the keyboard and pressed with the space bar, which presses it as a click does (on the
    # key's release, no animation).
    quit_button = until(lambda: showing(app, "Quit"), "no 'Quit' on the screen")
    action = quit_button.queryAction()
    focus = [index for index in range(action.nActions) if action.getName(index) == "SetFocus"]
    if not focus:
        sys.exit("quit_timer: the Quit button offers no SetFocus action")
    action.doAction(focus[0])
    # The panel's window has the keyboard, as a click on it gives it (there is no window manager).
    box = quit_button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "windowfocus", "--sync", window_holding(args.pid, box.x, box.y)], check=True)
    time.sleep(0.5)
    ended = os.pidfd_open(args.pid)
    started = time.monotonic()
    subprocess.run(["xdotool", "key", "space"], check=True)
    if not select.select([ended], [], [], 30)[0]:
        sys.exit("quit_timer: the process did not end within 30 s of Quit")
    print(f"quit {(time.monotonic() - started) * 1000:.1f} ms")


main()
