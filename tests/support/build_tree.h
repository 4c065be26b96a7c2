#pragma once
// Where the tests find what they run: the programs of this build tree, and the fakes, fixtures and
// committed resources of the source tree. CMake writes the values into one small source of each
// test target (kiv_build_tree_paths in cmake/build_speed.cmake), not into compile definitions, so
// that every other file compiles to the same bytes in a clone in any folder. A target defines only
// the names it uses.

namespace kiv_build {

extern const char* const helperBinary;
// The application itself.
extern const char* const appBinary;
extern const char* const launchdBinary;
extern const char* const fakeHelperBinary;
extern const char* const x11WindowHost;
extern const char* const atspiWindowHost;
// A program that asks the C library's own allocator, which the sanitizers replace in the tests.
extern const char* const allocatorProbe;
// The tests' global shortcuts portal as a program a bus starts on demand.
extern const char* const shortcutsPortal;
// Ends what a test process left of its homes (tests/home-reaper/test_home.cpp).
extern const char* const homeReaper;
// Test executables whose rows a test runs and kills: the service manager's and the application's
// platform tests (empty where the build has no application).
extern const char* const launchdTests;
extern const char* const appPlatformTests;
extern const char* const fakesFolder;
extern const char* const fixturesFolder;
extern const char* const petResourcesFolder;
extern const char* const appInfoPlist;
extern const char* const signAppUpdateScript;
extern const char* const fuzzFolder;
// The cmake program and this build's folder, for tests of what `cmake --install` lays out.
extern const char* const cmakeCommand;
extern const char* const buildFolder;

}  // namespace kiv_build
