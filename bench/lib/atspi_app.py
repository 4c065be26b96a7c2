"""What the benches that drive Kiv Control through its accessibility tree share: finding the
application, an object on the screen by its name, the Activity window's own object, and waiting for
a condition with a bound."""
import sys
import time

import pyatspi


def application(seconds=60):
    """Kiv Control's root in the accessibility tree, read afresh."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Kiv Control":
                return app
        time.sleep(0.2)
    sys.exit("Kiv Control never showed in the accessibility tree")


def showing(node, name, depth=0):
    """The first object on the screen named `name` that offers an action."""
    return showing_where(node, lambda found: found == name, depth)


def showing_where(node, named, depth=0):
    """The first object on the screen that offers an action and whose name `named` accepts. What
    is not on the screen holds nothing that is, so a hidden window or page is not walked: each
    object asked is a round trip over D-Bus, and a large home's hidden rows made one walk outlast
    the bound on a busy machine (the application's own root is no window and is always walked)."""
    if node is None or depth > 40:
        return None
    try:
        shown = node.getState().contains(pyatspi.STATE_SHOWING)
        if depth and not shown:
            return None
        if shown and named(node.name):
            try:
                node.queryAction()
                return node
            except NotImplementedError:
                pass
        for index in range(node.childCount):
            found = showing_where(node.getChildAtIndex(index), named, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went while it was read
        return None
    return None


def activity_window_object(app):
    """The Activity window's own object in the tree, once it shows. Its sections are pressed in it:
    the panel's chips bear the same names, and one built again for new marks between being found
    and being pressed takes no press."""
    def shown():
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is not None and child.name == "Kiv Activity" and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None
    return until(shown, "the Activity window did not show in the accessibility tree")


def until(condition, what, seconds=30):
    """The first true result of `condition`, asked every tenth of a second; else the run ends with
    `what` (what did not happen) said."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    sys.exit(f"{what} within {seconds} s")


def press(app, name):
    """Presses the object on the screen named `name` through its first action; an object that goes
    between being found and being pressed (a view built again) is looked for again."""
    def pressed():
        found = showing(app, name)
        try:
            return found is not None and (found.queryAction().doAction(0) or True)
        except Exception:  # it went: the next look finds the one that took its place
            return False
    until(pressed, f"no {name!r} to press on the screen")
