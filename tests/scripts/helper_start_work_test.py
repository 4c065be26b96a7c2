#!/usr/bin/env python3
"""No object the helper is linked from runs code of its own before main. The application starts a
helper several times every 12 seconds, and every run would pay for that code before it reads its
command: a namespace-scope object with a constructor (a std::set, a std::map, a std::string of more
than a few characters) compiles to a function the C++ runtime calls at start-up, which builds it and
faults in the page it lies on. A constant table, or a function-local object built at first use,
takes its place.

Usage: helper_start_work_test.py NM ARCHIVE_OR_OBJECT... (the helper's libraries and its main's
object, as the build gives them); without them only the reader's own cases run."""

import re
import subprocess
import sys
import unittest

# The compilers' names for the code a file runs before main: clang and GCC gather a file's in one
# function of each name below, clang's also gives each variable one of the second.
START_UP_CODE = ("_GLOBAL__sub_I_", "__cxx_global_var_init")


# An `nm -A` line: "archive.a:member.o: 0000000000000000 t _GLOBAL__sub_I_member.cpp", the
# address left blank for a symbol only used there ("U"); symbols are not demangled, so hold no blank.
NM_LINE = re.compile(r"^(?P<where>.+?): *(?:[0-9a-fA-F]+ +)?(?P<kind>\S) (?P<symbol>\S+)$")


def start_up_code_in(nm_lines):
    """The (object, symbol) pairs of `nm -A` lines whose symbol is start-up code defined there."""
    found = []
    for line in nm_lines:
        match = NM_LINE.match(line.strip())
        if match and match["kind"] not in "Uw" and match["symbol"].startswith(START_UP_CODE):
            found.append((match["where"], match["symbol"]))
    return found


class Reader(unittest.TestCase):
    def test_start_up_code_is_told_from_other_symbols(self):
        cases = [
            ("lib.a:recent_messages.cpp.o:0000000000000000 t _GLOBAL__sub_I_recent_messages.cpp", True),
            ("lib.a:setup_request.cpp.o:0000000000000000 t __cxx_global_var_init.3", True),
            ("main.cpp.o:0000000000000040 t __cxx_global_var_init", True),
            ("lib.a:paths.cpp.o:0000000000000000 T _ZNK11HelperPaths7supportEv", False),
            ("lib.a:paths.cpp.o:                 U __cxa_atexit", False),
            ("lib.a:other.cpp.o:                 U _GLOBAL__sub_I_elsewhere.cpp", False),
            ("lib.a:words.cpp.o: 0000000000000000 V _ZGVZ5wordsvE5table", False),
            ("lib.a:unity_3_cxx.cxx.o: 0000000000000000 t _GLOBAL__sub_I_unity_3_cxx.cxx", True),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(bool(start_up_code_in([line])), expected)


class Helper(unittest.TestCase):
    nm = None
    files = []

    def test_no_object_of_the_helper_runs_code_before_main(self):
        if not self.files:
            self.skipTest("no helper objects given")
        listing = subprocess.run([self.nm, "-A", *self.files], check=True, capture_output=True, text=True)
        found = start_up_code_in(listing.stdout.splitlines())
        self.assertEqual(
            found, [],
            "these files build something at the start of every helper run; make it a constant, or build "
            "it in a function at first use:\n" + "\n".join(f"  {where}: {symbol}" for where, symbol in found))


if __name__ == "__main__":
    if len(sys.argv) > 2:
        Helper.nm, Helper.files = sys.argv[1], sys.argv[2:]
    unittest.main(argv=sys.argv[:1])
