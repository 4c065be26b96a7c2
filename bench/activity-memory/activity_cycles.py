#!/usr/bin/python3
"""Opens and closes the Activity window of a running Kiv Control COUNT times, as a user does: the
panel's "Open Activity" pressed (AT-SPI), each of its sections visited, the window closed as a window manager closes it (the
ICCCM's WM_DELETE_WINDOW message, sent through libX11). After each closing, once the window is gone and the copy has had SETTLE
seconds, prints the process's VmRSS in KiB, one line for each opening. PAUSE seconds (none unless
said) pass with the window closed before each later opening, as they do between a user's openings
over a day: the copy's status and pet refreshes run in them.

In the Meetings section, the first meeting whose row or title begins with MEETING (when said) is
clicked open too, its detail pane drawn with its transcript.

usage: activity_cycles.py PID COUNT SETTLE [PAUSE [MEETING]]"""
import ctypes
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from atspi_app import activity_window_object, application, press, showing_where, until  # noqa: E402

SECTIONS = ["Messages", "Speakers", "Meetings", "Memories", "Threads", "Sessions", "Tasks"]


def activity_windows(pid):
    """The shown windows of the process as wide as the Activity window or wider (the panel is narrower)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                           capture_output=True, text=True).stdout.split()
    wide = []
    for window in found:
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                               text=True).stdout
        geometry = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        if int(geometry.get("WIDTH", 0)) >= 760:
            wide.append(window)
    return wide


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """Asks the window to close, as a window manager's close button does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("activity_cycles: cannot open the display")
    event = XEvent()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)


def click(node):
    """Clicks the middle of the object with the mouse, as a user opens a row (a build may name the
    row itself or only the title in it)."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)


def rss_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    sys.exit("activity_cycles: no VmRSS")


def main():
    pid, count, settle = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    pause = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    meeting = sys.argv[5] if len(sys.argv) > 5 else None
    # The tree is read afresh for each opening: the one read before a window went may hold objects
    # that went with it.
    for opening in range(count):
        if opening:
            time.sleep(pause)
        app = application()
        press(app, "Open Activity")
        window = until(lambda: activity_windows(pid), "the Activity window did not open")[0]
        shown = activity_window_object(app)
        for section in SECTIONS:
            press(shown, "Open " + section)
            time.sleep(settle / 3)
            if section == "Meetings" and meeting:
                click(until(lambda: showing_where(shown, lambda name: name.startswith(meeting)),
                            f"no meeting {meeting!r} on the screen"))
                time.sleep(settle)
        time.sleep(settle)
        close_window(int(window))
        until(lambda: window not in activity_windows(pid), "the Activity window did not close")
        time.sleep(settle)
        print(rss_kib(pid), flush=True)


main()
