#!/usr/bin/env python3
"""Every file or folder docs/architecture.md names stands in the tree, so that a move or a rename
that forgets the map fails here rather than misleading the next reader. A name is a code span
(`...`) that is one word holding a "/" or ending in a file's extension; it may be written from any
folder down (`platform/system/detached_start.h` for app/platform/system/detached_start.h), and a
stem without its extension names the header and source pair (`models/meetings/meeting_import`).
Spans that stand for many files or for no file of the tree are passed over: a pattern (<area>, *),
an absolute or home path, a quoted include, a URL."""

import os
import re
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ARCHITECTURE = os.path.join(SOURCE_ROOT, "docs", "architecture.md")

CODE_SPAN = re.compile(r"`([^`\s]+)`")
FILE_ENDING = re.compile(r"\.(?:h|hpp|cpp|cc|c|h\.in|py|cmake|txt|json|sh|md|qrc|js|html|css|svg|png|ts|yml|yaml)$")
# What makes a span a pattern, a path outside the tree or code rather than a path of the tree.
NOT_A_TREE_PATH = re.compile(r"[<>*\"'{}$()|,;=]|::|://|^[/~]|^\.[^/]*$")


def named_paths(text):
    """The paths of the tree that `text` names, each with the line it stands on, in order."""
    named = []
    for number, line in enumerate(text.splitlines(), 1):
        for span in CODE_SPAN.findall(line):
            if NOT_A_TREE_PATH.search(span):
                continue
            if "/" in span or FILE_ENDING.search(span):
                named.append((number, span.rstrip("/")))
    return named


def tree_names(root):
    """Every file and folder under `root` as its path from there, and every file's stem beside it;
    the build's folders and git's are not the tree's."""
    names = set()
    for folder, subfolders, files in os.walk(root):
        if folder == root:
            subfolders[:] = [d for d in subfolders if d != ".git" and not d.startswith("build")]
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        prefix = "" if relative == "." else relative + "/"
        if prefix:
            names.add(relative)
        for name in files:
            names.add(prefix + name)
            names.add(prefix + name.split(".", 1)[0])
    return names


def stands_in(path, names):
    """Whether `path`, written from some folder down, is one of `names` or ends one of them."""
    suffix = "/" + path
    return path in names or any(name.endswith(suffix) for name in names)


def missing_paths(text, names):
    return [(number, path) for number, path in named_paths(text) if not stands_in(path, names)]


class ArchitecturePaths(unittest.TestCase):
    def test_the_reader_tells_a_tree_path_from_code_and_patterns(self):
        cases = [
            ("the helper's spawn (`platform/system/detached_start.h`) and", ["platform/system/detached_start.h"]),
            ("`helper/selftest/` holds the `self_test_command.h`", ["helper/selftest", "self_test_command.h"]),
            ("read by `models/meetings/meeting_import` and `merge_action`", ["models/meetings/meeting_import"]),
            ("`HelperRequest::standardInput` and `chatParkHint`", []),
            ("`tests/app/<area>/`, `session_chat_*_command(s).h`, `/usr/bin/sqlite3`, `~/.kiv/x.json`", []),
            ('`"controller/x.h"` and `<QtGui/QImage>`, `.cpp` files, `https://example.org/a`', []),
        ]
        for line, paths in cases:
            with self.subTest(line):
                self.assertEqual([path for _, path in named_paths(line)], paths)

    def test_a_path_stands_when_it_ends_a_file_folder_or_stem_of_the_tree(self):
        names = {"app", "app/platform", "app/platform/system", "app/platform/system/detached_start.h",
                 "app/platform/system/detached_start"}
        for path, stands in [("platform/system/detached_start.h", True), ("system/detached_start", True),
                             ("app/platform", True), ("platform/detached_start.h", False),
                             ("tem/detached_start.h", False), ("detached_start.cpp", False)]:
            with self.subTest(path):
                self.assertEqual(stands_in(path, names), stands)

    def test_every_path_the_architecture_names_stands_in_the_tree(self):
        with open(ARCHITECTURE, encoding="utf-8") as handle:
            missing = missing_paths(handle.read(), tree_names(SOURCE_ROOT))
        self.assertEqual(missing, [], "docs/architecture.md names paths the tree no longer holds; write where "
                         "each now stands:\n" + "\n".join(f"docs/architecture.md:{n}: {p}" for n, p in missing))


if __name__ == "__main__":
    unittest.main()
