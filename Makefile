# make run   installs what is missing, builds, and starts Kiv Control (it needs a graphical desktop)
# make run-helper runs the helper with ARGS (e.g. make run-helper ARGS=status)
# make test  installs what is missing, builds the test configuration and runs every test
# make bench builds the release configuration and runs the benchmarks (bench/build-time.sh, what a
#            CI run costs cold and warm, is run on its own: it takes minutes; bench/compare.sh BASE
#            measures the tree beside another commit)
# make bench-smoke runs every benchmark a few times, with short idle windows and the smallest inputs
#            where a bench has sizes, as CI does: it fails when a bench cannot run to its end, never
#            for a figure
# make screenshots renders the application's views to build/screenshots
# make fuzz  builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60), FUZZ_JOBS
#            at once (default one per core), printing executions, coverage and findings; not part of
#            make test, which replays the inputs the fuzzers once failed on (fuzz/regressions)
JOBS ?= $(shell nproc)
# The tests CTest runs at once: as many as JOBS unless said. CI runs four on two cores (.ci/run): a
# shard of the helper's end-to-end tests keeps a core busy about three fifths of its time, waiting
# on the servers and fakes it starts for the rest, and the suite is kept passing at twice the
# cores beside a hog on every core (scripts/stress-tests).
TEST_JOBS := $(or $(TEST_JOBS),$(JOBS))
# TEST_CORES, when set, pins the tests, not the build, to those cores (a list as taskset -c takes
# it): CI runs them on two whatever the machine has, so that a test that needs more fails there.
TEST_CORES ?=

.PHONY: deps run run-helper test build-release build-run build-test bench bench-smoke screenshots fuzz

deps:
	@scripts/install-deps

# The release preset builds only what the target at hand runs; the tests are built by the test preset.
RUN_TARGETS = kiv-control kiv-control-helper kiv-launchd
TARGETS ?= all
GALLERY_TARGETS = kiv-design-gallery kiv-panel-gallery kiv-pet-gallery kiv-activity-gallery kiv-memories-web-gallery
BENCH_TARGETS = kiv-control-helper kiv-launchd kiv-markdown-bench kiv-markdown-document kiv-sessions-bench kiv-redaction-bench \
  kiv-pet-pack-bench kiv-speakers-bench kiv-voice-directory-bench kiv-memories-bench kiv-meeting-library-bench \
  kiv-learning-bench kiv-tasks-bench kiv-messages-bench kiv-json-parse-bench kiv-control kiv-fake-helper

build-release: deps
	scripts/configure-preset release
	cmake --build --preset release -j $(JOBS) --target $(TARGETS)

# What make run builds, without starting it: CI compiles it so that a file that does not compile on
# its own, as the release configuration builds it for users, fails there rather than for a new user.
build-run:
	@$(MAKE) --no-print-directory build-release TARGETS="$(RUN_TARGETS)"

build-test: deps
	scripts/configure-preset test
	cmake --build --preset test -j $(JOBS)

# Without a display there is nothing to run, so say so before building; the application checks
# again itself when it is started some other way.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Kiv Control needs a graphical desktop: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build-run
	build/release/bin/kiv-control

run-helper:
	@$(MAKE) --no-print-directory build-release TARGETS="kiv-control-helper kiv-launchd"
	build/release/bin/kiv-control-helper $(ARGS)

test: build-test
	$(if $(TEST_CORES),taskset -c $(TEST_CORES) )ctest --preset test -j $(TEST_JOBS)

# The list of benchmarks is bench/benches; both modes run all of it (bench/run.sh). The programs the
# benches time beside are theirs alone (scripts/install-deps bench), not make run's or make test's.
bench:
	@scripts/install-deps bench
	@$(MAKE) --no-print-directory build-release TARGETS="$(BENCH_TARGETS)"
	bench/run.sh

bench-smoke:
	@scripts/install-deps bench
	@$(MAKE) --no-print-directory build-release TARGETS="$(BENCH_TARGETS)"
	bench/run.sh --smoke

# Renders the design gallery offscreen to build/screenshots/*.png for a person to look at.
screenshots:
	@$(MAKE) --no-print-directory build-release TARGETS="$(GALLERY_TARGETS)"
	mkdir -p build/screenshots
	QT_QPA_PLATFORM=offscreen build/release/bin/kiv-design-gallery build/screenshots
	QT_QPA_PLATFORM=offscreen build/release/bin/kiv-panel-gallery build/screenshots
	QT_QPA_PLATFORM=offscreen build/release/bin/kiv-pet-gallery build/screenshots
	QT_QPA_PLATFORM=offscreen build/release/bin/kiv-activity-gallery build/screenshots
	QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu QT_QPA_PLATFORM=xcb \
	  xvfb-run -a build/release/bin/kiv-memories-web-gallery build/screenshots

FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) JOBS=$(JOBS) scripts/run-fuzz
