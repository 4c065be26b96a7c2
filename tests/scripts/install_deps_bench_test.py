#!/usr/bin/env python3
"""scripts/install-deps bench and fuzz against stand-ins of dpkg-query, apt-cache and apt-get on PATH:
the benches' programs that are missing are installed where the release packages them, and only
those said to be left out where it does not; fuzz adds the libFuzzer of the release's clang. The
stand-in apt-cache writes its answer a line at a time, as the real one does, and after the
candidate's line a version table longer than a pipe holds, so that a reader that stops at the
candidate's line leaves it writing into a closed pipe. It speaks the session's language as the real
one does, German in a German session unless LC_ALL=C, and every case runs in both languages."""

import os
import re
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INSTALL_DEPS = os.path.join(SOURCE_ROOT, "scripts", "install-deps")


# The benches' programs as the script lists them, so that the cases follow the list it has.
def bench_tools():
    with open(INSTALL_DEPS) as script:
        listed = re.search(r"then bench_tools=\(([^)]*)\)", script.read())
    return listed.group(1).split()

# The release's default clang, as the stand-in apt-cache names it.
CLANG_VERSION = "14"

# Every package is installed but those named in MISSING.
STAND_IN_DPKG_QUERY = """#!/bin/sh
for package; do :; done
case " $MISSING " in
  *" $package "*) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
esac
printf 'install ok installed'
"""

# `apt-cache policy PACKAGE`: a candidate for those named in PACKAGED, none for the others; each
# line a write of its own (echo is the shell's own), and the version table some 400 KiB.
# `apt-cache depends clang`: the release's clang, CLANG_VERSION, among packages it breaks. In the
# words of the session's language, as the real apt-cache chooses it (LC_ALL, then LC_MESSAGES, then
# LANG): German ones in a German session, as Debian's apt translates them.
STAND_IN_APT_CACHE = """#!/bin/bash
language=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
if [[ $language == de_DE* ]]; then
  installed='Installiert:' candidate_word='Installationskandidat:' table='Versionstabelle:' none='(keine)'
  depends='Hängt ab von:' breaks='Beschädigt:'
else
  installed='Installed:' candidate_word='Candidate:' table='Version table:' none='(none)'
  depends='Depends:' breaks='Breaks:'
fi
if [ "$1" = depends ] && [ "$2" = clang ]; then
  echo clang
  echo "  $depends clang-$CLANG_VERSION"
  echo "  $breaks <clang-3.2>"
  exit 0
fi
[ "$1" = policy ] || exit 100
package=$2
case " $PACKAGED " in
  *" $package "*) candidate=1.0-1 ;;
  *) candidate=$none ;;
esac
echo "$package:"
echo "  $installed $none"
echo "  $candidate_word $candidate"
echo "  $table"
[ "$candidate" = "$none" ] && exit 0
for ((line = 0; line < 5000; line++)); do
  echo "     1.0-$line 500"
  echo "        500 http://mirror.invalid/debian bookworm/main amd64 Packages"
done
"""

# Notes each call's arguments in the file named by APT_GET_CALLS.
STAND_IN_APT_GET = '#!/bin/sh\necho "$*" >>"$APT_GET_CALLS"\n'

# For a run that is not root's.
STAND_IN_SUDO = '#!/bin/sh\nexec "$@"\n'


class InstallDepsBench(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="kiv-install-deps-")
        self.addCleanup(self.work.cleanup)
        self.bin_folder = os.path.join(self.work.name, "bin")
        os.mkdir(self.bin_folder)
        for name, text in [("dpkg-query", STAND_IN_DPKG_QUERY), ("apt-cache", STAND_IN_APT_CACHE),
                           ("apt-get", STAND_IN_APT_GET), ("sudo", STAND_IN_SUDO)]:
            path = os.path.join(self.bin_folder, name)
            with open(path, "w") as script:
                script.write(text)
            os.chmod(path, 0o755)
        self.calls = os.path.join(self.work.name, "apt-get-calls")

    # The session's language: English or German, as a user's session sets it (LANG alone).
    LANGUAGES = ["C.UTF-8", "de_DE.UTF-8"]

    def install(self, argument, missing, packaged, language):
        if os.path.exists(self.calls):
            os.remove(self.calls)
        environment = {name: value for name, value in os.environ.items() if name not in ("LC_ALL", "LC_MESSAGES")}
        environment.update(PATH=self.bin_folder + os.pathsep + os.environ["PATH"], LANG=language,
                           MISSING=" ".join(missing), PACKAGED=" ".join(packaged), APT_GET_CALLS=self.calls,
                           CLANG_VERSION=CLANG_VERSION)
        done = subprocess.run(["bash", INSTALL_DEPS, *argument], env=environment, capture_output=True, text=True,
                              timeout=60)
        calls = open(self.calls).read().splitlines() if os.path.exists(self.calls) else []
        return done, calls

    def test_installs_the_missing_programs_the_release_packages(self):
        install = "install -y -qq --no-install-recommends"
        tools = bench_tools()
        self.assertGreaterEqual(len(tools), 2, "the script lists the benches' programs")
        first, second = tools[0], tools[1]
        others = [tool for tool in tools if tool != second]
        cases = [
            ("all missing and packaged", ["bench"], tools, tools, ["update -qq", f"{install} {' '.join(tools)}"], ""),
            ("one missing", ["bench"], [second], tools, ["update -qq", f"{install} {second}"], ""),
            ("one the release does not package", ["bench"], tools, others,
             ["update -qq", f"{install} {' '.join(others)}"], f"install-deps: this release has no package {second}"),
            ("none packaged", ["bench"], tools, [], ["update -qq"], f"install-deps: this release has no package {first}"),
            ("none missing", ["bench"], [], tools, [], ""),
            ("without bench", [], tools, tools, [], ""),
        ]
        for language in self.LANGUAGES:
            for name, argument, missing, packaged, calls, said in cases:
                with self.subTest(name, language=language):
                    done, made = self.install(argument, missing, packaged, language)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(made, calls, done.stderr)
                    if said:
                        self.assertIn(said, done.stderr)
                    else:
                        self.assertNotIn("has no package", done.stderr)

    def test_fuzz_installs_the_libfuzzer_of_the_releases_clang(self):
        libfuzzer = f"libfuzzer-{CLANG_VERSION}-dev"
        install = f"install -y -qq --no-install-recommends {libfuzzer}"
        for language in self.LANGUAGES:
            with self.subTest(language=language):
                done, made = self.install(["fuzz"], [libfuzzer], [], language)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(made, ["update -qq", install], done.stderr)


if __name__ == "__main__":
    unittest.main()
