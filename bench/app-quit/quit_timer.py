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

SECTIONS = ["Sessions", "Meetings", "Speakers", "Memories", "Threads", "Tasks", "Messages"]


def application(deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Kiv Control":
                return app
        time.sleep(0.2)
    sys.exit("quit_timer: Kiv Control never showed in the accessibility tree")


def showing(node, name, depth=0):
    """The first object on the screen named `name` that offers an action."""
    if node is None or depth > 40:
        return None
    try:
        if node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            try:
                node.queryAction()
                return node
            except NotImplementedError:
                pass
        for index in range(node.childCount):
            found = showing(node.getChildAtIndex(index), name, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went while it was read
        return None
    return None


def wait_for(app, name, deadline):
    while time.monotonic() < deadline:
        found = showing(app, name)
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit(f"quit_timer: no {name!r} on the screen")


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
    deadline = time.monotonic() + 60
    app = application(deadline)
    if args.used:
        wait_for(app, "Open Activity", deadline).queryAction().doAction(0)
        for section in SECTIONS:
            wait_for(app, "Open " + section, deadline).queryAction().doAction(0)
            time.sleep(args.pause)
    # The button stands at the foot of the panel's scrolled column, maybe below the screen: it is
    # given the keyboard and pressed with the space bar, which presses it as a click does (on the
    # key's release, no animation).
    quit_button = wait_for(app, "Quit", deadline)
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
