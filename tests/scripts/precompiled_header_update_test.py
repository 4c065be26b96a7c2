#!/usr/bin/env python3
"""A build whose precompiled header's files changed under their old time, as a package update
replaces a system header keeping the package's time, compiles that header again and succeeds in
the same build, against the new text: with ccache and without it, and whichever shell /bin/sh is.
A small CMake project sets up its compiles as the project does (cmake/compile_launcher.cmake) with
a precompiled header of a file in its own system include folder.

Usage: precompiled_header_update_test.py CMAKE CXX_COMPILER NINJA"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CMAKE, COMPILER, NINJA = sys.argv[1:4] if len(sys.argv) >= 4 else ("cmake", "clang++", "ninja")
CCACHE = shutil.which("ccache")

# With `hide_cache_program`, ccache is not found, as on a machine that lacks it.
PROJECT = """cmake_minimum_required(VERSION 3.16)
project(probe CXX)
if(hide_cache_program)
  set(CMAKE_FIND_USE_CMAKE_SYSTEM_PATH OFF)
  set(CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH OFF)
endif()
include("{root}/cmake/compile_launcher.cmake")
add_executable(probe main.cpp)
target_include_directories(probe SYSTEM PRIVATE system)
target_precompile_headers(probe PRIVATE <probe_value.h>)
"""
MAIN = '#include <probe_value.h>\n#include <cstdio>\nint main() { std::printf("%d\\n", probe_value); }\n'


def value_header(value):
    return f"#pragma once\ninline constexpr int probe_value = {value};\n"


class PrecompiledHeaderUpdateTest(unittest.TestCase):
    def configure(self, folder, environment, hide_cache_program=False):
        """The probe project configured in `folder`, its header holding 1 under a package's older
        time; returns the build folder and the header's path and time."""
        source = os.path.join(folder, "source")
        build = os.path.join(folder, "build")
        os.makedirs(os.path.join(source, "system"))
        header = os.path.join(source, "system", "probe_value.h")
        for path, text in (("CMakeLists.txt", PROJECT.format(root=SOURCE_ROOT)), ("main.cpp", MAIN),
                           (header, value_header(1))):
            with open(os.path.join(source, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        package_time = os.stat(header).st_mtime - 3600
        os.utime(header, (package_time, package_time))
        subprocess.run([CMAKE, "-S", source, "-B", build, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={NINJA}",
                        f"-DCMAKE_CXX_COMPILER={COMPILER}", f"-Dhide_cache_program={hide_cache_program}"],
                       env=environment, capture_output=True, text=True, check=True)
        return build, header, package_time

    def build(self, build, environment):
        run = subprocess.run([CMAKE, "--build", build], env=environment, capture_output=True, text=True,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return run

    def printed(self, build):
        return subprocess.run([os.path.join(build, "probe")], capture_output=True, text=True,
                              check=True).stdout.strip()

    @staticmethod
    def environment_for(folder, settings=None):
        environment = dict(os.environ, CCACHE_DIR=os.path.join(folder, "cache"))
        environment.pop("CCACHE_DISABLE", None)
        environment.update(settings or {})
        return environment

    def test_a_header_changed_under_its_old_time_is_compiled_again(self):
        # Each row: the value the header holds after the update, the cache settings, whether ccache
        # is found, whether the precompiled header's record of its files is lost (as one made before
        # the records were kept), and whether it is compiled again. The same text written again
        # changes the times, not the content, and the precompiled header is kept.
        cases = [
            ("a longer text, the cache on", "22", {}, True, False, True),
            ("a text of the same length, the cache on", "2", {}, True, False, True),
            ("a longer text, the cache off", "22", {"CCACHE_DISABLE": "1"}, True, False, True),
            ("a longer text, no ccache on the machine", "22", {}, False, False, True),
            ("a text of the same length, no ccache on the machine", "2", {}, False, False, True),
            ("a header made before its files were recorded", "22", {}, True, True, True),
            ("the same text written again", "1", {}, True, False, False),
        ]
        for name, new_value, settings, cache_found, records_lost, compiled_again in cases:
            if cache_found and not CCACHE:
                continue
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                environment = self.environment_for(folder, settings)
                build, header, package_time = self.configure(folder, environment, hide_cache_program=not cache_found)
                self.build(build, environment)
                self.assertEqual(self.printed(build), "1")
                if records_lost:
                    records = os.path.join(build, "CMakeFiles", "probe.dir", "cmake_pch.hxx.pch.")
                    for record in ("inputs", "arguments", "checked"):
                        os.remove(records + record)

                with open(header, "w", encoding="utf-8") as handle:
                    handle.write(value_header(new_value))
                os.utime(header, (package_time, package_time))
                os.utime(os.path.join(os.path.dirname(os.path.dirname(header)), "main.cpp"))
                run = self.build(build, environment)
                self.assertEqual(self.printed(build), new_value)
                self.assertEqual("compiling it again" in run.stdout + run.stderr, compiled_again,
                                 run.stdout + run.stderr)

    def test_two_builds_from_one_shell_check_whichever_shell_bin_sh_is(self):
        # bash, the /bin/sh of many systems, hands its process to the command it runs, so nothing
        # stands between the build tool and a compile; dash, Debian's, stays between them. Both
        # builds run from one shell, the second after the update, in a private mount namespace
        # whose /bin/sh is each shell in turn. (A command after the second build keeps bash from
        # handing its own process to that build, as it does to the last command of a script.)
        if not shutil.which("unshare") or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode:
            self.skipTest("needs the right to make a mount namespace (root, or CAP_SYS_ADMIN)")
        for shell in ("bash", "dash"):
            shell_path = shutil.which(shell)
            if not shell_path:
                continue
            with self.subTest(shell), tempfile.TemporaryDirectory() as folder:
                environment = self.environment_for(folder)
                build, header, package_time = self.configure(folder, environment)
                script = f"""set -e
mount --bind {shell_path} /bin/sh
{NINJA} -C {build}
printf '#pragma once\\ninline constexpr int probe_value = 22;\\n' > {header}
touch -d @{int(package_time)} {header}
touch {os.path.dirname(os.path.dirname(header))}/main.cpp
{NINJA} -C {build}
echo "both builds ran from shell $$"
"""
                run = subprocess.run(["unshare", "-m", "--propagation", "private", "bash", "-c", script],
                                     env=environment, capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn("compiling it again", run.stdout + run.stderr)
                self.assertEqual(self.printed(build), "22")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
