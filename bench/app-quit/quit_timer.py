#!/usr/bin/python3
"""Times Quit in a running copy of Kiv Control, as a user meets it: from a real press of the panel's
"Quit" button (the release of the space bar on it, when the button acts) to the end of the process. With
--used, first opens the Activity window and goes through each of its sections, as a day's use does.
The buttons are found in the accessibility tree (AT-SPI) and the press is the keyboard's, so that the
time is the application's, not that of the animation of a button pressed through AT-SPI. The key is
sent from this process through the X server's test extension: a program started to send it (xdotool
key takes 15-50 ms to start, press, wait and release) would be timed with the application.

usage: quit_timer.py PID [--used] [--pause SECONDS]; prints "quit NNN.N ms"."""
import argparse
import ctypes
import os
import select
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from atspi_app import activity_window_object, application, press, showing, until  # noqa: E402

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


class XTestKeyboard:
    """The X server's keyboard, driven through its test extension (libXtst) from this process."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("quit_timer: cannot open the X display")

    def keycode(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def send(self, keycode, down):
        """Sends the key's press or release and returns once the server has taken it."""
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("--used", action="store_true")
    parser.add_argument("--pause", type=float, default=1.5)
    args = parser.parse_args()
    app = application()
    if args.used:
        press(app, "Open Activity")
        window = activity_window_object(app)
        for section in SECTIONS:
            press(window, "Open " + section)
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
    keyboard = XTestKeyboard()
    space = keyboard.keycode("space")
    ended = os.pidfd_open(args.pid)
    # Held a moment, as a finger holds it, so that what the press itself does is not timed.
    keyboard.send(space, down=True)
    time.sleep(0.05)
    started = time.monotonic()
    keyboard.send(space, down=False)
    if not select.select([ended], [], [], 30)[0]:
        sys.exit("quit_timer: the process did not end within 30 s of Quit")
    print(f"quit {(time.monotonic() - started) * 1000:.1f} ms")


main()
