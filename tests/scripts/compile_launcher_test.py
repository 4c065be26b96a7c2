#!/usr/bin/env python3
"""cmake/compile-launcher writes beside a precompiled header the digest of the text its compile
read: never one of a header edited while the compile ran. A stand-in compiler copies the header it
is given into the precompiled header (and, when asked, edits the header right after reading it), and
prints the header when asked to preprocess."""

import hashlib
import os
import stat
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LAUNCHER = os.path.join(SOURCE_ROOT, "cmake", "compile-launcher")

STAND_IN_COMPILER = """#!/usr/bin/env bash
set -euo pipefail
output= header= preprocess=false compile=false
while (($#)); do
  case $1 in
    -o) output=$2; shift 2; continue ;;
    -E) preprocess=true ;;
    -c) compile=true ;;
    -*) ;;
    *) header=$1 ;;
  esac
  shift
done
# As clang 21 does, a -c beside -E is said to be unused, which the project's flags make an error.
if $preprocess && $compile; then echo "cc: warning: argument unused during compilation: '-c'" >&2; exit 1; fi
if $preprocess; then cat "$header"; exit 0; fi
cp "$header" "$output"
if [[ -n ${EDIT_AFTER_READING-} ]]; then printf '%s\\n' "$EDIT_AFTER_READING" >> "$header"; fi
"""


# Records the cache settings it was started with, then runs the compile it was given.
STAND_IN_CCACHE = """#!/usr/bin/env bash
printf '%s\\n' "basedir=${CCACHE_BASEDIR-unset}" "nohashdir=${CCACHE_NOHASHDIR-unset}" \\
  "sloppiness=${CCACHE_SLOPPINESS-unset}" "depend=${CCACHE_DEPEND-unset}" > "$(dirname "$0")/ccache-settings"
exec "$@"
"""


def write_program(path, text):
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class CompileLauncherTest(unittest.TestCase):
    def compile_header(self, folder, edit_after_reading=None, cache_off=False):
        compiler = os.path.join(folder, "cc")
        write_program(compiler, STAND_IN_COMPILER)
        ccache = os.path.join(folder, "ccache")
        write_program(ccache, STAND_IN_CCACHE)
        header = os.path.join(folder, "pch.hxx")
        with open(header, "w", encoding="utf-8") as handle:
            handle.write("#define FIRST 1\n")
        environment = dict(os.environ)
        environment.pop("CCACHE_DISABLE", None)
        if cache_off:
            environment["CCACHE_DISABLE"] = "1"
        if edit_after_reading:
            environment["EDIT_AFTER_READING"] = edit_after_reading
        output = os.path.join(folder, "pch.hxx.pch")
        run = subprocess.run([LAUNCHER, folder, "ninja", ccache, compiler, "-Xclang", "-emit-pch", "-o", output, "-c",
                              header],
                             cwd=folder, env=environment, capture_output=True, text=True, check=False)
        return run, compiler, header, output

    @staticmethod
    def settings_of(folder):
        with open(os.path.join(folder, "ccache-settings"), encoding="utf-8") as handle:
            return dict(line.rstrip("\n").split("=", 1) for line in handle)

    @staticmethod
    def digest_of(compiler, header, text):
        command = f"{compiler}\n{header}\n".replace(os.path.dirname(header) + "/", "/")
        return hashlib.sha256((command + text).encode()).hexdigest() + "  -\n"

    def test_the_digest_is_of_the_text_compiled(self):
        with tempfile.TemporaryDirectory() as folder:
            run, compiler, header, output = self.compile_header(folder)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(output, encoding="utf-8") as handle:
                compiled = handle.read()
            with open(output + ".sum", encoding="utf-8") as handle:
                self.assertEqual(handle.read(), self.digest_of(compiler, header, compiled))

    def test_a_header_edited_during_the_compile_leaves_no_digest_of_other_text(self):
        with tempfile.TemporaryDirectory() as folder:
            run, compiler, header, output = self.compile_header(folder, edit_after_reading="#define SECOND 2")
            if os.path.exists(output + ".sum"):
                with open(output, encoding="utf-8") as handle:
                    compiled = handle.read()
                with open(output + ".sum", encoding="utf-8") as handle:
                    self.assertEqual(handle.read(), self.digest_of(compiler, header, compiled),
                                     "the digest stands for text the precompiled header was not made from")
            else:
                self.assertNotEqual(run.returncode, 0)
                self.assertFalse(os.path.exists(output), "a precompiled header without its digest was left")
                self.assertIn("changed while it was being compiled", run.stderr)

    def test_the_precompiled_header_is_cached_for_its_own_folder_only(self):
        # It records the absolute paths of its files: keyed on them, with the build folder hashed, and
        # stored only when no header changed while it was compiled.
        with tempfile.TemporaryDirectory() as folder:
            run, _, _, output = self.compile_header(folder)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(os.path.exists(output + ".sum"))
            settings = self.settings_of(folder)
            self.assertEqual(settings["basedir"], "unset")
            self.assertEqual(settings["nohashdir"], "unset")
            self.assertNotIn("include_file_mtime", settings["sloppiness"])
            self.assertNotIn("include_file_ctime", settings["sloppiness"])

    def test_only_a_file_compiled_on_its_own_goes_through_the_depend_mode(self):
        # A unity source holds the absolute paths of its files, so only the preprocessed text can
        # match another clone's entry; a file on its own matches by its own text and dependencies.
        for source, depend in (("src/reply.cpp", "1"), ("build/lib/CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx", "unset")):
            with self.subTest(source=source), tempfile.TemporaryDirectory() as folder:
                compiler = os.path.join(folder, "cc")
                write_program(compiler, STAND_IN_COMPILER)
                ccache = os.path.join(folder, "ccache")
                write_program(ccache, STAND_IN_CCACHE)
                path = os.path.join(folder, source)
                os.makedirs(os.path.dirname(path))
                with open(path, "w", encoding="utf-8") as handle:
                    handle.write("int reply();\n")
                environment = dict(os.environ)
                for name in ("CCACHE_DISABLE", "CCACHE_DEPEND"):
                    environment.pop(name, None)
                run = subprocess.run([LAUNCHER, folder, "ninja", ccache, compiler, "-MD", "-o", path + ".o", "-c", path],
                                     cwd=folder, env=environment, capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.settings_of(folder)["depend"], depend)

    def test_with_the_cache_off_the_header_is_compiled_without_a_digest(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "pch.hxx.pch.sum"), "w", encoding="utf-8") as handle:
                handle.write("a digest of an earlier compile\n")
            run, _, _, output = self.compile_header(folder, cache_off=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(os.path.exists(output))
            self.assertFalse(os.path.exists(output + ".sum"), "a stale digest was left beside a new header")

    def test_a_header_without_records_that_the_build_tool_cannot_remake_is_removed(self):
        # Made before its files were recorded, it cannot be checked; without the command that makes
        # it, it is removed so that the next build compiles it afresh, and this compile fails.
        with tempfile.TemporaryDirectory() as folder:
            run, compiler, _, output = self.compile_header(folder)
            self.assertEqual(run.returncode, 0, run.stderr)
            for record in ("inputs", "arguments"):
                os.remove(f"{output}.{record}")
            source = os.path.join(folder, "reply.cpp")
            with open(source, "w", encoding="utf-8") as handle:
                handle.write("int reply();\n")
            run = subprocess.run([LAUNCHER, folder, "false", os.path.join(folder, "ccache"), compiler,
                                  "-Xclang", "-include-pch", "-Xclang", output, "-o", source + ".o", "-c", source],
                                 cwd=folder, capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertIn("build again to compile it afresh", run.stderr)
            self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main()
