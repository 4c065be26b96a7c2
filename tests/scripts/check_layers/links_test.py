#!/usr/bin/env python3
"""scripts/check-layers --helper-links reads the helper's object files for a symbol a room takes
from a room above it or beside it."""

import os
import shutil
import subprocess
import tempfile
import unittest

from layers_test_support import run_check


def compile_objects(root, sources):
    """Each source compiled to <path>.o beside where the build would put it, as the release build
    lays out kiv_helper_core's objects by room."""
    compiler = shutil.which("clang++") or shutil.which("c++")
    for path, text in sources.items():
        source = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(source), exist_ok=True)
        with open(source, "w", encoding="utf-8") as handle:
            handle.write(text)
        target = os.path.join(root, "objects", path + ".o")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([compiler, "-std=c++20", "-c", source, "-o", target], check=True)
    return os.path.join(root, "objects"), os.path.join(root, "src")


# A frame function, a room's service built on it, and a command above both using each.
SOUND_OBJECTS = {
    "frame/helper.cpp": "int frameValue() { return 1; }\n",
    "http/request.cpp": "int frameValue();\nint serverAnswer() { return frameValue() + 1; }\n",
    "status/report.cpp": "int serverAnswer();\nint frameValue();\n"
                         "inline int shared() { return 3; }\nint report() { return serverAnswer() + frameValue() + shared(); }\n",
    "verbs/start.cpp": "inline int shared() { return 3; }\nint start() { return shared(); }\n",
    "sessions/rows/label.cpp": "int frameValue();\nint label() { return frameValue(); }\n",
    "sessions/commands/list/list.cpp": "int label();\nint report();\nint sessionList() { return label() + report(); }\n",
}


@unittest.skipUnless(shutil.which("nm") and (shutil.which("clang++") or shutil.which("c++")), "needs nm and a compiler")
class HelperLinksTest(unittest.TestCase):
    def test_objects_that_take_only_from_below_pass(self):
        with tempfile.TemporaryDirectory() as root:
            run = run_check("--helper-links", *compile_objects(root, SOUND_OBJECTS))
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_an_object_whose_source_is_gone_is_passed_over(self):
        with tempfile.TemporaryDirectory() as root:
            objects, sources = compile_objects(root, {**SOUND_OBJECTS, "frame/moved.cpp":
                                                      "int serverAnswer();\nint moved() { return serverAnswer(); }\n"})
            os.remove(os.path.join(sources, "frame/moved.cpp"))
            run = run_check("--helper-links", objects, sources)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_a_symbol_taken_from_a_room_above_or_beside_fails(self):
        cases = [
            ("a frame member defined in a room above", "frame/helper.cpp",
             "int serverAnswer();\nint frameValue() { return serverAnswer(); }\n",
             "helper/frame/helper.cpp.o: takes serverAnswer() from http, which frame may not use"),
            ("a lower room reaching up to status", "verbs/start.cpp",
             "int report();\nint start() { return report(); }\n",
             "helper/verbs/start.cpp.o: takes report() from status, which verbs may not use"),
            ("across rooms side by side", "records/generation.cpp",
             "int serverAnswer();\nint generation() { return serverAnswer(); }\n",
             "helper/records/generation.cpp.o: takes serverAnswer() from http, which records may not use"),
            ("a session reader taking a session command's", "sessions/discovery/walk.cpp",
             "int sessionList();\nint walk() { return sessionList(); }\n",
             "helper/sessions/discovery/walk.cpp.o: takes sessionList() from sessions/commands/list, "
             "which sessions/discovery may not use"),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                run = run_check("--helper-links", *compile_objects(root, {**SOUND_OBJECTS, path: text}))
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())

    def test_a_missing_object_folder_is_named(self):
        run = run_check("--helper-links", "/nonexistent/objects")
        self.assertEqual(run.returncode, 1)
        self.assertIn("build the release helper first", run.stderr)

    def test_a_folder_with_no_object_of_a_helper_source_fails(self):
        # A check that reads nothing has checked nothing: an empty folder, a unity build's batches
        # (no object stands for one source) and objects of sources that are all gone.
        cases = [
            ("an empty folder", {}, ()),
            ("a unity build's batches", {"Unity/unity_0_cxx.cxx": "int batch() { return 1; }\n"},
             ("Unity/unity_0_cxx.cxx",)),
            ("objects whose sources are all gone", SOUND_OBJECTS, tuple(SOUND_OBJECTS)),
        ]
        for name, sources, removed in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                objects, source_folder = compile_objects(root, sources)
                os.makedirs(objects, exist_ok=True)
                os.makedirs(source_folder, exist_ok=True)
                for path in removed:
                    os.remove(os.path.join(source_folder, path))
                run = run_check("--helper-links", objects, source_folder)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn("no object file of a helper source", run.stderr)


if __name__ == "__main__":
    unittest.main()
