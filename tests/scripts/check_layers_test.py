#!/usr/bin/env python3
"""scripts/check-layers fails on an include that points to a floor above or to a room beside its
own, naming the file, line and include, and passes the app as it is."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(SOURCE_ROOT, "scripts", "check-layers")


def run_check(app_folder):
    return subprocess.run([sys.executable, SCRIPT, app_folder], capture_output=True, text=True, check=False)


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)


# A tree whose every include stays on its floor or goes below.
SOUND_TREE = {
    "main.cpp": '#include "shell/app.h"\n',
    "shell/app.h": '#include "panel/card.h"\n#include "activity/window.h"\n',
    "models/value.h": "#include <QString>\n",
    "platform/log.h": '#include "models/value.h"\n',
    "pet_sprites/art.h": '#include "platform/log.h"\n',
    "controller/model.h": '#include "pet_sprites/art.h"\n#include "models/value.h"\n',
    "panel/card.h": '#include "controller/model.h"\n#include "design/look.h"\n',
    "activity/window.h": '#include "controller/model.h"\n',
    "design/look.h": '#include "models/value.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def test_the_apps_own_tree_passes(self):
        run = run_check(os.path.join(SOURCE_ROOT, "app"))
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_a_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            run = run_check(root)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_an_include_upward_across_the_rooms_or_between_the_outside_floors_fails(self):
        cases = [
            ("upward", "models/value.h", '#include <QString>\n#include "controller/model.h"\n',
             'app/models/value.h:2: includes "controller/model.h" (controller), which models may not use'),
            ("across the view rooms", "panel/card.h", '#include "activity/window.h"\n',
             'app/panel/card.h:1: includes "activity/window.h" (activity), which panel may not use'),
            ("platform to the pet art", "platform/log.h", '#include "pet_sprites/art.h"\n',
             'app/platform/log.h:1: includes "pet_sprites/art.h" (pet_sprites), which platform may not use'),
            ("the helper client to the platform", "helper_client/run.h", '#include "platform/log.h"\n',
             'app/helper_client/run.h:1: includes "platform/log.h" (platform), which helper_client may not use'),
            ("the controller to design", "controller/model.h", '#include "design/look.h"\n',
             'app/controller/model.h:1: includes "design/look.h" (design), which controller may not use'),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, SOUND_TREE)
                write_tree(root, {path: text})
                run = run_check(root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())

    def test_a_folder_on_no_floor_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"extras/thing.h": '#include "models/value.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/extras/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())


if __name__ == "__main__":
    unittest.main()
