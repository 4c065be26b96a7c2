#!/usr/bin/python3
# What a screen reader meets in Kiv Control, read from the real windows over a real accessibility
# bus: the test build of the application runs under a private Xvfb, on a private session bus with
# the desktop's accessibility bus launcher and registry (at-spi2-core), against the fake helper with
# canned replies for the Activity sections, and the tree is read with pyatspi as a screen reader
# reads it. The panel, the pet's panel and every Activity section are walked: every window opens
# named with the focus on a control in it; a row is named by what it shows; a row or control a user
# can act on is focusable and offers its action; a list holds list items; a row's buttons say whose
# they are; a sheet of the panel is a dialog named by its title, with the focus on its Cancel; a
# choice of several is a named group of radio buttons with one checked, named by what it chooses; a
# fold's header is an expandable button that says whether its group is open and tells when Space
# changes it; a chip's mark is in its name; a
# page or popover opened with Return takes the keyboard, is in the tree as a pane or a dialog, and
# Escape gives the focus back to the control that opened it.
#
# usage: accessibility_tree_test.py APP-BIN-FOLDER FIXTURES-FOLDER  (the build's bin, tests/fixtures)
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BIN, FIXTURES = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) >= 3 else (None, None)
# A sanitized application starting beside the bus and the registry takes seconds on a quiet
# machine and many times that on a loaded one: the bound only stops a wait on a program that hangs.
HANG_BOUND_SECONDS = 120
LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
# The keys a screen reader user chooses in an open menu with, as X key symbols.
KEY_UP, KEY_DOWN, KEY_RETURN, KEY_ESCAPE, KEY_SPACE = 0xFF52, 0xFF54, 0xFF0D, 0xFF1B, 0x20
SECTIONS = ("Messages", "Speakers", "Meetings", "Memories", "Threads", "Sessions", "Tasks")

TURN_QUERY = "Which road to the harbour?"
TASK_TEXT = "File the tax return"
SESSION_NAME = "Fix the login redirect"
# What each section shows once the fake helper's rows are in.
SECTION_SHOWS = {"Messages": TURN_QUERY, "Meetings": "Standup", "Threads": "Launch plan", "Sessions": SESSION_NAME,
                 "Tasks": TASK_TEXT}


def canned_replies(folder):
    """The fake helper's answers: the status of the tests' fixture and a row or two per section."""
    now = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
    with open(os.path.join(FIXTURES, "status-golden.json"), encoding="utf-8") as status:
        replies = {"status": json.load(status)}
    details = {
        "recent-messages": {"state": "ready", "messages": [
            {"no": 12, "sessionId": "g2", "timestamp": int(time.time()) - 60, "query": TURN_QUERY,
             "text": "The coast road."},
            {"no": 13, "sessionId": "g2", "timestamp": int(time.time()) - 30, "query": "And the ferry?",
             "text": "It leaves at nine."}]},
        "tasks": {"state": "ready", "tasks": [
            {"id": "task_3", "domain": "personal", "title": TASK_TEXT, "column": "today"},
            {"id": "task_4", "domain": "personal", "title": "Book the ferry", "column": "today"}],
            "domains": [{"name": "personal"}]},
        "claude-sessions": {"enabled": True, "sessions": [
            {"id": "s1", "provider": "claude", "name": SESSION_NAME, "workspace": "/home/user/shop",
             "state": "idle", "updatedAt": now, "createdAt": now}]},
        "session-pet-live": {"sessions": [
            {"id": "pet-running", "provider": "claude", "name": "Port the parser", "workspace": "/home/user/shop",
             "state": "running", "alive": True, "createdAt": now, "updatedAt": now}]},
        "meetings-library": {"meetings": [
            {"filename": "standup.md", "month": time.strftime("%Y-%m"), "date": time.strftime("%Y-%m-%d"),
             "domain": "work", "title": "Standup"}]},
        "context-threads": {"threads": [{"id": "t1", "name": "Launch plan"}], "activeCount": 1},
        "voice-directory": {"profiles": [{"name": "Ada", "embeddings": 5, "meetingCount": 2}]},
        "activity-signals": {"legend": "Dot = new", "meetings": {"source": "library", "newest": now}},
    }
    for subcommand, reply in details.items():
        replies[subcommand] = {"ok": True, "message": "", "details": reply}
    os.makedirs(folder)
    for subcommand, reply in replies.items():
        with open(os.path.join(folder, subcommand + ".json"), "w", encoding="utf-8") as out:
            json.dump({"reply": reply}, out)
    # The import pane's first read answers late, as a busy server's does, so Escape reaches the
    # pane while it still loads: a pane left loading must close all the same, and stay closed when
    # the reads it left fail.
    with open(os.path.join(folder, "meeting-recorders-detect.json"), "w", encoding="utf-8") as out:
        json.dump({"sleepMs": 8000, "reply": {"ok": True, "message": "", "details": {"recorders": []}}}, out)


class Desktop:
    """A private X server, session bus, accessibility bus and the application on them."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="kiv-a11y-tree-")
        os.chmod(self.work, 0o700)
        self.processes = []

    def start(self):
        read_end, write_end = os.pipe()
        # KIV_TEST_DISPLAY, when set, is the display number the X server takes (one the machine's
        # user set aside); else the server takes the first free one.
        chosen = os.environ.get("KIV_TEST_DISPLAY", "")
        where = [":" + chosen] if chosen.isdigit() else []
        self.processes.append(subprocess.Popen(
            ["Xvfb", *where, "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1600x1000x24"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            self.display = ":" + display.readline().strip()
        if self.display == ":":
            raise AssertionError(f"the X server took no display {':' + chosen if where else ''}")
        # A window manager, as on a desktop: it gives a new window the keyboard. It runs its start-up
        # command once it manages the screen, before any window of the application maps.
        managing = os.path.join(self.work, "window-manager-ready")
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", f"touch {managing}"],
            env={"DISPLAY": self.display, "PATH": "/usr/bin:/bin", "HOME": self.work},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + HANG_BOUND_SECONDS
        while not os.path.exists(managing):
            if time.monotonic() > deadline or self.processes[-1].poll() is not None:
                raise AssertionError("the window manager never managed the screen")
            time.sleep(0.05)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.bus = bus.stdout.readline().strip()
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.environment = {
            "PATH": "/usr/bin:/bin", "DISPLAY": self.display, "DBUS_SESSION_BUS_ADDRESS": self.bus,
            "XDG_RUNTIME_DIR": runtime, "HOME": os.path.join(self.work, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"), "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
        }
        os.makedirs(self.environment["HOME"])
        launcher = next(path for path in LAUNCHERS if os.access(path, os.X_OK))
        # The bus alone: at-spi2-core 2.62's launcher refuses any other argument, and the
        # application turns its bridge on itself.
        self.processes.append(subprocess.Popen([launcher, "--launch-immediately"], env=self.environment,
                                               stderr=subprocess.DEVNULL))
        os.environ.update(self.environment)

    def start_application(self):
        app = os.path.join(self.work, "app")
        os.makedirs(app)
        try:
            os.link(os.path.join(BIN, "kiv-control"), os.path.join(app, "kiv-control"))
        except OSError:
            shutil.copy(os.path.join(BIN, "kiv-control"), app)
        shutil.copy(os.path.join(BIN, "kiv-fake-helper"), os.path.join(app, "kiv-control-helper"))
        for shared in ("resources", "modules"):
            os.symlink(os.path.join(BIN, shared), os.path.join(app, shared))
        preferences = os.path.join(self.environment["XDG_CONFIG_HOME"], "Kiv Control")
        os.makedirs(preferences)
        with open(os.path.join(preferences, "preferences.json"), "w", encoding="utf-8") as out:
            json.dump({"kiv.sessionPetEnabled": {"bool": True}}, out)
        canned_replies(os.path.join(self.work, "replies"))
        environment = dict(self.environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           KIV_FAKE_HELPER_REPLIES=os.path.join(self.work, "replies"),
                           KIV_FAKE_HELPER_LOG=os.path.join(self.work, "helper.log"))
        self.log = open(os.path.join(self.work, "application.log"), "w", encoding="utf-8")
        self.application = subprocess.Popen([os.path.join(app, "kiv-control")], env=environment,
                                            stdout=self.log, stderr=subprocess.STDOUT)
        self.processes.append(self.application)

    def application_log(self):
        self.log.flush()
        with open(self.log.name, encoding="utf-8", errors="replace") as log:
            return log.read()[-4000:]

    def type_keys(self, keysyms):
        """Presses and releases each key at the X server, as the user's keyboard does (the at-spi
        registry's own key synthesis reaches no window on newer releases)."""
        x11 = ctypes.CDLL("libX11.so.6")
        xtest = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise AssertionError(f"the X server {self.display} took no connection for the keyboard")
        try:
            for keysym in keysyms:
                keycode = x11.XKeysymToKeycode(display, keysym)
                for pressed in (True, False):
                    xtest.XTestFakeKeyEvent(display, keycode, pressed, 0)
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def missing_parts():
    if not BIN:
        return "usage: accessibility_tree_test.py APP-BIN-FOLDER FIXTURES-FOLDER"
    if not any(os.access(path, os.X_OK) for path in LAUNCHERS):
        return "no at-spi-bus-launcher (scripts/install-deps installs at-spi2-core)"
    for program in ("Xvfb", "dbus-daemon", "openbox"):
        if not shutil.which(program):
            return f"no {program} (scripts/install-deps installs it)"
    try:
        import pyatspi  # noqa: F401  (imported for real once the bus is up)
    except ImportError:
        return "no pyatspi (scripts/install-deps installs python3-pyatspi)"
    return None


class AccessibilityTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = missing_parts()
        if missing:
            raise unittest.SkipTest(missing)
        cls.desktop = Desktop()
        try:
            cls.desktop.start()
            cls.desktop.start_application()
            import pyatspi
            cls.atspi = pyatspi
            cls.app = cls.wait_for(cls.find_application, "the application on the accessibility bus")
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    @classmethod
    def wait_for(cls, probe, what):
        deadline = time.monotonic() + HANG_BOUND_SECONDS
        while time.monotonic() < deadline:
            try:
                found = probe()
            except Exception as error:  # GLib.GError
                # A row the application rebuilt went between two reads of the probe: the next look
                # reads the tree anew.
                if not cls.gone(error):
                    raise
                found = None
            if found:
                return found
            if cls.desktop.application.poll() is not None:
                raise AssertionError(f"the application ended waiting for {what}:\n{cls.desktop.application_log()}")
            time.sleep(0.2)
        raise AssertionError(f"no {what} within {HANG_BOUND_SECONDS} s:\n{cls.desktop.application_log()}")

    @classmethod
    def find_application(cls):
        desktop = cls.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == "Kiv Control" and application.childCount:
                return application
        return None

    # --- reading the tree ---

    def has(self, node, state):
        return node.getState().contains(state)

    def actions(self, node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(index) for index in range(action.nActions)]

    def walk(self, node, depth=0):
        """Every showing object under `node`, depth first, with its depth. The tree is live: an
        object the application removed after its parent listed it is gone, as a screen reader meets
        it, and is passed over; one walked has its role, name and states read already, so that what
        the caller reads of it next is what the walk saw."""
        if node is None or depth > 60:
            return
        try:
            node.getRole()
            node.name
            if depth and not self.has(node, self.atspi.STATE_SHOWING):
                return
            children = [node.getChildAtIndex(index) for index in range(node.childCount)]
        except Exception as error:  # GLib.GError, which pyatspi raises for an object that is gone
            if not self.gone(error):
                raise
            return
        yield node, depth
        for child in children:
            yield from self.walk(child, depth + 1)

    @staticmethod
    def gone(error):
        """Whether a read failed because its object no longer exists."""
        return "No such object path" in str(error) or "UnknownObject" in str(error)

    def describe(self, node):
        return f"{node.getRoleName()} {node.name!r}"

    def windows(self):
        return [self.app.getChildAtIndex(index) for index in range(self.app.childCount)]

    def window_named(self, name):
        return next((window for window in self.windows() if window is not None and window.name == name), None)

    def find(self, root, role, name=None, contains=None):
        for node, _ in self.walk(root):
            if node.getRole() == role and (name is None or node.name == name) and \
                    (contains is None or contains in (node.name or "")):
                return node
        return None

    def focused_in(self, window):
        for node, _ in self.walk(window):
            if self.has(node, self.atspi.STATE_FOCUSED):
                return node
        return None

    def inside(self, node, role):
        parent = node.parent
        while parent is not None:
            if parent.getRole() == role:
                return True
            parent = parent.parent
        return False

    def press(self, node):
        action = node.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        self.assertIn("Press", names, self.describe(node))
        action.doAction(names.index("Press"))

    # --- what every window must hold ---

    def faults(self, window):
        """What a screen reader user cannot name, reach or press in `window`."""
        found = []
        for node, _ in self.walk(window):
            try:
                found.extend(self.faults_of(node))
            except Exception as error:  # GLib.GError
                # Removed by the application since the walk read it: nothing of it is left to read.
                if not self.gone(error):
                    raise
        return found

    def faults_of(self, node):
        """What a screen reader user cannot name, reach or press in `node` itself."""
        pyatspi = self.atspi
        actionable = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON,
                      pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_COMBO_BOX}
        found = []
        role = node.getRole()
        enabled = self.has(node, pyatspi.STATE_SENSITIVE) or self.has(node, pyatspi.STATE_ENABLED)
        if role in actionable and not (node.name or "").strip():
            found.append(f"{self.describe(node)} has no name")
        if role == pyatspi.ROLE_LIST_ITEM and enabled and self.has(node, pyatspi.STATE_FOCUSABLE) and \
                "Press" not in self.actions(node):
            found.append(f"{self.describe(node)} can be focused but offers no Press")
        if role in actionable - {pyatspi.ROLE_LIST_ITEM} and enabled and not self.actions(node):
            found.append(f"{self.describe(node)} offers no action")
        if role == pyatspi.ROLE_LIST_ITEM and not self.inside(node, pyatspi.ROLE_LIST):
            found.append(f"{self.describe(node)} stands in no list")
        if role == pyatspi.ROLE_RADIO_BUTTON:
            group = node.parent
            choices = [group.getChildAtIndex(index) for index in range(group.childCount)] if group else []
            checked = [choice for choice in choices if choice is not None and
                       choice.getRole() == pyatspi.ROLE_RADIO_BUTTON and self.has(choice, pyatspi.STATE_CHECKED)]
            if group is None or not (group.name or "").strip():
                found.append(f"{self.describe(node)} stands in no named group")
            elif len(checked) != 1:
                found.append(f"{self.describe(group)} has {len(checked)} radio buttons checked")
        if role == pyatspi.ROLE_LIST and not any(
                item.getRole() == pyatspi.ROLE_LIST_ITEM for item, depth in self.walk(node) if depth):
            found.append(f"{self.describe(node)} holds no list item")
        return found

    def assert_opens_named_with_the_focus_on_a_control(self, window, name):
        self.assertEqual(window.name, name)
        focused = self.wait_for(lambda: self.focused_in(window), f"a focused control in {name}")
        self.assertTrue(self.has(focused, self.atspi.STATE_FOCUSABLE), self.describe(focused))
        self.assertNotIn(focused.getRole(), (self.atspi.ROLE_SCROLL_PANE, self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL),
                         f"the focus at the opening of {name} is on {self.describe(focused)}")
        return focused

    # --- the windows ---

    def test_1_the_panel(self):
        panel = self.wait_for(lambda: self.window_named("Kiv Control"), "panel window named Kiv Control")
        self.assert_opens_named_with_the_focus_on_a_control(panel, "Kiv Control")
        self.assertEqual(self.faults(panel), [])
        # A screen reader going from button to button hears which one it is on: a setting's Apply
        # says its setting, and no name is read by three buttons.
        buttons = [node.name for node, _ in self.walk(panel) if node.getRole() == self.atspi.ROLE_PUSH_BUTTON]
        self.assertIn("Apply background jobs", buttons)
        self.assertEqual(sorted({name for name in buttons if buttons.count(name) >= 3}), [], buttons)
        # The Meetings chip's dot is in what a screen reader says of it.
        self.wait_for(lambda: self.find(panel, self.atspi.ROLE_PUSH_BUTTON, "Open Meetings, new"),
                      "the Meetings chip named with its dot")

    def test_1b_a_panel_sheet_is_a_dialog_named_by_its_title_with_the_focus_in_it(self):
        panel = self.wait_for(lambda: self.window_named("Kiv Control"), "panel window named Kiv Control")
        self.press(self.wait_for(lambda: self.find(panel, self.atspi.ROLE_PUSH_BUTTON,
                                                   "Archive live messages and start numbering at #1"),
                                 "the header's archive button"))
        sheet = self.wait_for(lambda: self.find(panel, self.atspi.ROLE_DIALOG, "Reset live message count?"),
                              "the reset sheet as a dialog")
        self.assertIn("The next message is #1.", sheet.description)
        focused = self.wait_for(lambda: self.focused_in(panel), "a focused control in the panel")
        # By the role itself: newer AT-SPI releases name a push button's role "button".
        self.assertEqual((focused.getRole(), focused.name), (self.atspi.ROLE_PUSH_BUTTON, "Cancel"), self.describe(focused))
        self.assertTrue(self.inside(focused, self.atspi.ROLE_DIALOG), "the focus stands in the dialog")
        self.press(focused)
        self.wait_for(lambda: not self.find(panel, self.atspi.ROLE_DIALOG, "Reset live message count?"),
                      "the sheet closed by its Cancel")

    def test_1c_every_fold_says_whether_it_is_open(self):
        """A group that opens and shuts reads as one: its header is a button that is expandable,
        expanded while the group is open and collapsed while it is shut, and Space on it tells a
        screen reader the new state at once (a state change of the header, or the focus on the
        header drawn again in its new state); its name says what the group holds, so that none
        repeats the name of a control inside."""
        pyatspi = self.atspi
        panel = self.wait_for(lambda: self.window_named("Kiv Control"), "panel window named Kiv Control")
        told = []
        listener = lambda event: told.append((event.source, event.detail1))
        pyatspi.Registry.registerEventListener(listener, "object:state-changed:expanded")

        def fold_named(name):
            return self.find(panel, pyatspi.ROLE_PUSH_BUTTON, name)

        def reads(fold, opened):
            return self.has(fold, pyatspi.STATE_EXPANDABLE) and self.has(fold, pyatspi.STATE_EXPANDED) == opened \
                and self.has(fold, pyatspi.STATE_COLLAPSED) != opened

        def told_of(name, before, opened):
            """The fold with the keyboard reads `opened`, and a screen reader was told: by its state
            change, or by the focus moving onto a header drawn again."""
            self.pump_events()
            focused = self.focused_in(panel)
            if focused is None or focused.name != name or not reads(focused, opened):
                return False
            return focused != before or any(source == focused and detail == int(opened) for source, detail in told)

        try:
            for name, inside in (("Session pet settings", "Session pet"), ("State sprites", None),
                                 ("Characters", None), ("Advanced", "Rollback Server")):
                with self.subTest(fold=name):
                    fold = self.wait_for(lambda: fold_named(name), f"the fold {name!r}")
                    opened = self.has(fold, pyatspi.STATE_EXPANDED)
                    self.assertTrue(reads(fold, opened), self.describe(fold))
                    fold.queryComponent().grabFocus()
                    self.wait_for(lambda: self.has(fold, pyatspi.STATE_FOCUSED), f"the focus on {name!r}")
                    for _ in range(2 if opened else 3):
                        del told[:]
                        self.desktop.type_keys((KEY_SPACE,))
                        opened = not opened
                        self.wait_for(lambda: told_of(name, fold, opened),
                                      f"the fold {name!r} telling that it {'opened' if opened else 'shut'}")
                        fold = self.focused_in(panel)
                    # Left open, so that the folds inside it are read next.
                    if inside:
                        self.wait_for(lambda: any(node.name == inside for node, _ in self.walk(panel) if node != fold),
                                      f"{inside!r} inside the fold {name!r}")
        finally:
            pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:expanded")
        controls = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON}
        names = [node.name for node, _ in self.walk(panel) if node.getRole() in controls]
        self.assertEqual(names.count("Session pet"), 1, names)
        self.assertEqual(self.faults(panel), [])

    def test_2_the_pets_panel(self):
        pet = self.wait_for(lambda: self.window_named("Session pet"), "pet's panel window named Session pet")
        self.assertEqual(self.faults(pet), [])
        # The list opened from its pill: a row is read by its session, not by its help "Open in
        # platform", which its own button is read by, and the row and its buttons take the keyboard.
        self.press(self.wait_for(lambda: self.find(pet, self.atspi.ROLE_PUSH_BUTTON, contains="RUNNING"),
                                 "the pet's running pill"))
        row = self.wait_for(lambda: self.find(pet, self.atspi.ROLE_PUSH_BUTTON, contains="Port the parser"),
                            "the pet's session row")
        self.assertTrue(row.name.startswith("Port the parser"), self.describe(row))
        self.assertTrue(self.has(row, self.atspi.STATE_FOCUSABLE), self.describe(row))
        for name in ("Open in platform", "Open the session view in Kiv Control"):
            button = self.find(pet, self.atspi.ROLE_PUSH_BUTTON, name)
            self.assertIsNotNone(button, name)
            self.assertTrue(self.has(button, self.atspi.STATE_FOCUSABLE), self.describe(button))
        names = [node.name for node, _ in self.walk(pet) if node.getRole() == self.atspi.ROLE_PUSH_BUTTON]
        self.assertEqual(names.count("Open in platform"), 1, names)
        self.assertEqual(self.faults(pet), [])

    def test_3_every_activity_section(self):
        panel = self.wait_for(lambda: self.window_named("Kiv Control"), "panel window named Kiv Control")
        self.press(self.find(panel, self.atspi.ROLE_PUSH_BUTTON, "Open Activity"))
        activity = self.wait_for(lambda: self.window_named("Kiv Activity"), "Activity window")
        self.assert_opens_named_with_the_focus_on_a_control(activity, "Kiv Activity")
        self.assertEqual(self.faults(activity), [])
        for section in SECTIONS:
            with self.subTest(section=section):
                tab = self.wait_for(lambda: self.find(activity, self.atspi.ROLE_PAGE_TAB, "Open " + section),
                                    f"the rail's {section}")
                self.press(tab)
                self.wait_for(lambda: self.has(tab, self.atspi.STATE_SELECTED), f"the rail's {section} selected")
                self.assertTrue(self.inside(tab, self.atspi.ROLE_PAGE_TAB_LIST), self.describe(tab))
                self.assertEqual([self.describe(other) for other, _ in self.walk(activity)
                                  if other.getRole() == self.atspi.ROLE_PAGE_TAB and
                                  self.has(other, self.atspi.STATE_SELECTED)], [self.describe(tab)])
                self.wait_for(lambda: self.find(activity, self.atspi.ROLE_LABEL, section) and
                              not self.find(activity, self.atspi.ROLE_LABEL, "Seven views into the work your Kiv already holds."),
                              f"the {section} section")
                # Its rows come from the fake helper after the section shows: the tree is read once
                # they are in it.
                if section in SECTION_SHOWS:
                    self.wait_for(lambda: any(SECTION_SHOWS[section] in (node.name or "") for node, _ in self.walk(activity)),
                                  f"the {section} section's rows")
                self.assertEqual(self.faults(activity), [])
                getattr(self, "check_" + section.lower(), lambda window: None)(activity)

    def rows_of_a_list(self, window, shown):
        row = self.wait_for(lambda: self.find(window, self.atspi.ROLE_LIST_ITEM, contains=shown), f"the row {shown!r}")
        self.assertTrue(self.inside(row, self.atspi.ROLE_LIST), f"the row {self.describe(row)} stands in a list")
        self.assertTrue(self.has(row, self.atspi.STATE_FOCUSABLE), self.describe(row))
        self.assertIn("Press", self.actions(row))
        return row

    def check_messages(self, window):
        row = self.rows_of_a_list(window, TURN_QUERY)
        self.press(row)
        self.wait_for(lambda: any(node.getRole() == self.atspi.ROLE_LABEL and node.name == "Message #12"
                                  and not self.inside(node, self.atspi.ROLE_LIST_ITEM) for node, _ in self.walk(window)),
                      "the turn opened by its row's action, its title outside the list")


    def check_meetings(self, window):
        # The order picker, named by its choice and described by what it orders: its menu's items
        # are read while the menu is open and gone once it closes, and one chosen from the
        # keyboard, as a screen reader user chooses, takes.
        picker = self.wait_for(lambda: next((node for node, _ in self.walk(window)
                                             if node.getRole() == self.atspi.ROLE_COMBO_BOX and
                                             node.description == "Recency"), None), "the meetings' order picker")
        self.assertEqual(picker.name, "Newest")
        self.assertEqual(self.menu_items(picker), [], "the menu closed")
        self.assertFalse(self.has(picker, self.atspi.STATE_EXPANDED))
        self.press(picker)
        self.wait_for(lambda: self.menu_items(picker) == ["Newest", "Oldest", "Best match"], "the order picker's menu open")
        self.assertTrue(self.has(picker, self.atspi.STATE_EXPANDED))
        self.desktop.type_keys((KEY_DOWN, KEY_RETURN))
        self.wait_for(lambda: picker.name == "Oldest", "the order chosen from the keyboard")
        self.wait_for(lambda: not self.menu_items(picker), "the order picker's items gone once its choice closed it")
        # Escape closes the menu alone (the window stays in Meetings), and so does a second press.
        for close in (lambda: self.desktop.type_keys((KEY_ESCAPE,)), lambda: self.press(picker)):
            self.press(picker)
            self.wait_for(lambda: self.menu_items(picker), "the order picker's menu open again")
            close()
            self.wait_for(lambda: not self.menu_items(picker), "the order picker's items gone once its menu closed")
            self.assertIsNotNone(self.find(window, self.atspi.ROLE_LABEL, "Meetings"), "the window went back")
        self.assertEqual((picker.name, picker.description), ("Oldest", "Recency"))
        self.assertTrue(self.has(picker, self.atspi.STATE_SHOWING), "the window stays")
        self.wait_for(lambda: any("Standup" in (node.name or "") for node, _ in self.walk(window)),
                      "the meetings listed again in their new order")

        self.check_opens_with_the_keyboard(window, "Import meetings", self.atspi.ROLE_PANEL, "Import meetings")

    def check_opens_with_the_keyboard(self, window, opener_name, role, name, moved_by=None):
        """Return on the control `opener_name` opens a view of `role` named `name` in the window's
        tree with the keyboard inside it; Escape closes it and gives the focus back to the control.
        `moved_by`, given, is a key that changes the focused control's text."""
        opener = self.wait_for(lambda: self.find(window, self.atspi.ROLE_PUSH_BUTTON, contains=opener_name),
                               f"the button {opener_name!r}")
        opener.queryComponent().grabFocus()
        self.wait_for(lambda: self.has(opener, self.atspi.STATE_FOCUSED), f"the focus on {opener_name!r}")
        self.desktop.type_keys((KEY_RETURN,))
        view = self.wait_for(lambda: self.find(window, role, name), f"the {name!r} view in the tree")
        focused = self.wait_for(lambda: (lambda node: node if node is not None and self.inside(node, role) else None)(
            self.focused_in(window)), f"the focus inside {name!r}")
        self.assertTrue(self.has(view, self.atspi.STATE_SHOWING), self.describe(view))
        if moved_by is not None:
            # The key changes the control's text, and tells a screen reader of nothing off the screen
            # (a closed calendar's days).
            before = self.text_of(focused)
            told = []
            listener = lambda event: told.append(event.source)
            self.atspi.Registry.registerEventListener(listener, "object:state-changed:selected")
            try:
                self.desktop.type_keys((moved_by,))
                self.wait_for(lambda: self.pump_events() or self.text_of(focused) != before,
                              f"{self.describe(focused)} changed by its key")
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline:
                    self.pump_events()
                    time.sleep(0.05)
            finally:
                self.atspi.Registry.deregisterEventListener(listener, "object:state-changed:selected")
            self.assertEqual([self.describe(source) for source in told if source is not None and
                              source.getRole() == self.atspi.ROLE_TABLE_CELL], [],
                             "days of a calendar not on the screen told as selected")
        self.desktop.type_keys((KEY_ESCAPE,))
        self.wait_for(lambda: not self.find(window, role, name), f"the {name!r} view closed by Escape")
        self.wait_for(lambda: self.has(opener, self.atspi.STATE_FOCUSED), f"the focus back on {opener_name!r}")

    def pump_events(self):
        """Hands the accessibility events that arrived to their listeners."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def text_of(self, node):
        try:
            text = node.queryText()
        except NotImplementedError:
            return node.name
        return text.getText(0, -1)

    def text_of_value(self, node):
        """A picker's choice as a screen reader reads it: its text."""
        text = node.queryText()
        return text.getText(0, -1)

    def menu_items(self, picker):
        """The list items under `picker`, shown or not: what a screen reader walking it meets."""
        items = []
        stack = [picker.getChildAtIndex(index) for index in range(picker.childCount)]
        while stack:
            node = stack.pop(0)
            if node is None:
                continue
            if node.getRole() == self.atspi.ROLE_LIST_ITEM:
                items.append(node.name)
            stack.extend(node.getChildAtIndex(index) for index in range(node.childCount))
        return items

    def check_sessions(self, window):
        row = self.rows_of_a_list(window, SESSION_NAME)
        self.assertEqual(row.name, SESSION_NAME)
        # Which sessions the list shows is one choice: Updated is checked among three radio buttons
        # of a group named by what it chooses.
        updated = self.find(window, self.atspi.ROLE_RADIO_BUTTON, "Updated")
        self.assertIsNotNone(updated, "the Updated clock as a radio button")
        self.assertTrue(self.has(updated, self.atspi.STATE_CHECKED), self.describe(updated))
        self.assertEqual(updated.parent.name, "Show sessions")
        self.assertEqual([updated.parent.getChildAtIndex(index).name for index in range(updated.parent.childCount)],
                         ["Updated", "Opened", "Pinned"])

    def check_tasks(self, window):
        row = self.rows_of_a_list(window, TASK_TEXT)
        self.assertIn(TASK_TEXT, row.name)
        # The capture bar's domain picker is named by what it chooses, its choice its value, so it
        # repeats no other control's name (the window's Home).
        pickers = [node for node, _ in self.walk(window) if node.getRole() == self.atspi.ROLE_COMBO_BOX]
        self.assertEqual([(picker.name, self.text_of_value(picker)) for picker in pickers],
                         [("Capture domain", "Personal")])
        for title in ("Schedule", "Run now", "Done"):
            self.assertIsNotNone(self.find(row, self.atspi.ROLE_PUSH_BUTTON, f"{title}: {TASK_TEXT}"),
                                 f"the row's {title} says whose it is")
        self.check_opens_with_the_keyboard(window, f"Schedule: {TASK_TEXT}", self.atspi.ROLE_DIALOG, "Schedule for",
                                           moved_by=KEY_UP)


if __name__ == "__main__":
    unittest.main()
