#!/usr/bin/env python3
"""What the application writes for a person names keys as Linux desktops do (Ctrl, Alt, Super,
Shift, joined with "+"), never by the Mac's names or symbols (Command, Option, Cmd, the key glyphs),
which no keyboard here is labelled with. Every string literal of app/ is read."""

import os
import re
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
APP = os.path.join(SOURCE_ROOT, "app")
SOURCE_ENDINGS = (".cpp", ".h", ".js", ".html")

STRING_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# "Control" stays out: it is also the application's name, and Ctrl's full name on Linux keyboards.
MAC_KEY_NAME = re.compile(r"[⌘⌥⌃⇧]|\b(?:Command|Option|Cmd)\b")


def mac_key_names_in(text):
    """The string literals of `text` that name a key the Mac's way, with their line numbers."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        for literal in STRING_LITERAL.findall(line):
            if MAC_KEY_NAME.search(literal):
                found.append((number, literal))
    return found


class LinuxKeyNames(unittest.TestCase):
    def test_the_reader_tells_a_mac_key_name_from_a_linux_one(self):
        cases = [
            ('QStringLiteral("Add Command, Control or Option to the key.")', True),
            ('QStringLiteral("Return sends. Option-Return starts a new line.")', True),
            ('label("⇧⌘Return")', True),
            ('QStringLiteral("Return sends. Alt+Return starts a new line.")', False),
            ('QStringLiteral("Add Ctrl, Alt or Super to the key.")', False),
            ('QStringLiteral("Kiv Control")', False),
            ('// Command-Return in a comment is no text a person reads', False),
            ('QStringLiteral("an \\"Option\\" quoted")', True),
        ]
        for line, names_mac_keys in cases:
            with self.subTest(line):
                self.assertEqual(bool(mac_key_names_in(line)), names_mac_keys)

    def test_no_text_of_the_application_names_a_key_the_macs_way(self):
        found = []
        for folder, _, files in os.walk(APP):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    for number, literal in mac_key_names_in(source.read()):
                        found.append(f"{os.path.relpath(path, SOURCE_ROOT)}:{number}: {literal}")
        self.assertEqual(found, [], "name keys as Linux desktops do (Ctrl, Alt, Super, Shift):\n" + "\n".join(found))


if __name__ == "__main__":
    unittest.main()
