# Quick start: `make run` analyses the bundled example and prints its report; `make test` runs
# the whole suite. Both install the missing Debian build packages first.
# Standard output carries only what the target is for (`make run > report.txt` holds the report
# and nothing else): installing, configuring and building speak on standard error.
FILE ?= examples/karate.txt
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: deps build run test test-asan bench gui screenshot format format-check tidy clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) >&2

run: build
	@build/release/app/lumova-report "$(FILE)"

test: build
	@ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset release -DLUMOVA_BENCHMARKS=ON >/dev/null
	@cmake --build --preset release -j $(JOBS) >&2
	@for b in build/release/bench/lumova-bench-*; do echo "== $$b"; $$b; done

gui: build
	@build/release/app/lumova

screenshot: build
	@scripts/screenshot

format: deps
	@clang-format-14 -i $$(git ls-files '*.cpp' '*.hpp')

format-check: deps
	@scripts/check-format

# clang-tidy over the release build's sources, the benchmarks included.
tidy: deps
	@cmake --preset release -DLUMOVA_BENCHMARKS=ON >/dev/null
	@scripts/tidy build/release

clean:
	@rm -rf build
