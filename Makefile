# make run   installs what is missing, builds, and runs the helper with ARGS (e.g. make run ARGS=status)
# make test  installs what is missing, builds the test configuration and runs every test
# make bench builds the release configuration and runs the benchmarks
JOBS ?= $(shell nproc)

.PHONY: deps run test build-release build-test bench

deps:
	@scripts/install-deps

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

run: build-release
	build/release/helper/kiv-control-helper $(ARGS)

test: build-test
	ctest --preset test -j $(JOBS)

bench: build-release
	bench/helper-startup.sh build/release/helper/kiv-control-helper
