#!/usr/bin/env python3
"""A build whose precompiled header's files changed under their old time, as a package update
replaces a system header keeping the package's time, compiles that header again and succeeds in
the same build, against the new text. A small CMake project compiles through cmake/compile-launcher
with a precompiled header of a file in its own system include folder.

Usage: precompiled_header_update_test.py CMAKE CXX_COMPILER NINJA CCACHE"""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LAUNCHER = os.path.join(SOURCE_ROOT, "cmake", "compile-launcher")
CMAKE, COMPILER, NINJA, CCACHE = sys.argv[1:5] if len(sys.argv) >= 5 else ("cmake", "clang++", "ninja", "ccache")

PROJECT = """cmake_minimum_required(VERSION 3.16)
project(probe CXX)
add_executable(probe main.cpp)
target_include_directories(probe SYSTEM PRIVATE system)
target_precompile_headers(probe PRIVATE <probe_value.h>)
target_compile_options(probe PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
"""
MAIN = '#include <probe_value.h>\n#include <cstdio>\nint main() { std::printf("%d\\n", probe_value); }\n'


def value_header(value):
    return f"#pragma once\ninline constexpr int probe_value = {value};\n"


class PrecompiledHeaderUpdateTest(unittest.TestCase):
    def build(self, build, environment):
        run = subprocess.run([CMAKE, "--build", build], env=environment, capture_output=True, text=True,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return run

    def printed(self, build):
        return subprocess.run([os.path.join(build, "probe")], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_a_header_changed_under_its_old_time_is_compiled_again(self):
        # Each row: the value the header holds after the update, the cache settings, whether the
        # precompiled header's record of its files is lost (as one made before the records were
        # kept), and whether it is compiled again. The same text written again changes the times,
        # not the content, and the precompiled header is kept.
        cases = [
            ("a longer text, the cache on", "22", {}, False, True),
            ("a text of the same length, the cache on", "2", {}, False, True),
            ("a longer text, the cache off", "22", {"CCACHE_DISABLE": "1"}, False, True),
            ("a header made before its files were recorded", "22", {}, True, True),
            ("the same text written again", "1", {}, False, False),
        ]
        for name, new_value, settings, records_lost, compiled_again in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                source = os.path.join(folder, "source")
                build = os.path.join(folder, "build")
                os.makedirs(os.path.join(source, "system"))
                header = os.path.join(source, "system", "probe_value.h")
                for path, text in (("CMakeLists.txt", PROJECT), ("main.cpp", MAIN), (header, value_header(1))):
                    with open(os.path.join(source, path), "w", encoding="utf-8") as handle:
                        handle.write(text)
                package_time = os.stat(header).st_mtime - 3600
                os.utime(header, (package_time, package_time))
                environment = dict(os.environ, CCACHE_DIR=os.path.join(folder, "cache"), **settings)
                if not settings:
                    environment.pop("CCACHE_DISABLE", None)
                subprocess.run([CMAKE, "-S", source, "-B", build, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={NINJA}",
                                f"-DCMAKE_CXX_COMPILER={COMPILER}",
                                f"-DCMAKE_CXX_COMPILER_LAUNCHER={LAUNCHER};{source};{CCACHE}"],
                               env=environment, capture_output=True, text=True, check=True)
                self.build(build, environment)
                self.assertEqual(self.printed(build), "1")
                if records_lost:
                    records = os.path.join(build, "CMakeFiles", "probe.dir", "cmake_pch.hxx.pch.")
                    for record in ("inputs", "arguments", "checked"):
                        os.remove(records + record)

                with open(header, "w", encoding="utf-8") as handle:
                    handle.write(value_header(new_value))
                os.utime(header, (package_time, package_time))
                os.utime(os.path.join(source, "main.cpp"))
                run = self.build(build, environment)
                self.assertEqual(self.printed(build), new_value)
                self.assertEqual("compiling it again" in run.stdout + run.stderr, compiled_again,
                                 run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
