"""What the tests of scripts/check-layers share: running it, writing small trees of their own, and
its modules (scripts/layers/) for the tests that read them directly."""

import os
import subprocess
import sys

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SCRIPT = os.path.join(SOURCE_ROOT, "scripts", "check-layers")
sys.path.insert(0, os.path.join(SOURCE_ROOT, "scripts"))


def run_check(*arguments):
    return subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True, check=False)


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)
