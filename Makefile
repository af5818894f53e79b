# Quick start: `make run` analyses the bundled example and prints its report; `make test` runs
# the whole suite. Both install the missing Debian build packages first.
# Standard output carries only what the target is for (`make run > report.txt` holds the report
# and nothing else): installing, configuring and building speak on standard error.
FILE ?= examples/karate.txt
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: deps build run test test-asan test-tsan fuzz test-no-figure test-aarch64 package test-package bench gui screenshot \
        figure format format-check tidy clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) >&2

run: build
	@build/release/app/lumova-report "$(FILE)"

test: build
	@ctest --preset release -j $(JOBS)

# clang's AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite (the build that
# also holds the fuzz target), so that CI builds the project with both GCC and clang.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests whose work is shared among threads (the searches, the run's stop, the run control)
# under ThreadSanitizer.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) \
	    --target lumova_ground_tests lumova_search_tests lumova_centrality_tests \
	    lumova_pipeline_tests >&2
	@TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/lumova_ground_tests
	@TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/lumova_search_tests
	@TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/lumova_centrality_tests
	@TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/lumova_pipeline_tests

# The fuzz targets for a minute between them (scripts/fuzz SECONDS for longer), in the
# sanitized build.
fuzz: deps
	@scripts/fuzz 60

# A build without the optional libraries, cairo and pango (LUMOVA_FIGURE=OFF) and libxml2
# (LUMOVA_XML=OFF): the program and the tests of its options, outputs and readers, where --plot,
# --graphml, --gexf and the GraphML and GEXF readers are refused.
test-no-figure: deps
	@cmake -S . -B build/no-figure -DCMAKE_BUILD_TYPE=Release -DLUMOVA_FIGURE=OFF \
	    -DLUMOVA_XML=OFF -DLUMOVA_WINDOW=OFF -DLUMOVA_WERROR=ON >/dev/null
	@cmake --build build/no-figure -j $(JOBS) \
	    --target lumova-report lumova_app_tests lumova_outputs_tests lumova_network_tests >&2
	@build/no-figure/tests/lumova_app_tests
	@build/no-figure/tests/lumova_outputs_tests
	@build/no-figure/tests/lumova_network_tests

# The aarch64 cross build and its tests under qemu-aarch64, then the reports of the corpus
# compared byte for byte with the x86 build's (installs what it needs, through
# scripts/install-aarch64-deps).
test-aarch64:
	@scripts/test-aarch64

# The Debian package (build/release/lumova_VERSION_ARCH.deb), made by CPack from the release
# build: the programs are not built again.
package: build
	@cd build/release && cpack -G DEB >&2

# The package checked with lintian, and installed, checked and removed again (root or sudo).
test-package: deps
	@scripts/test-package

bench: deps
	@cmake --preset release -DLUMOVA_BENCHMARKS=ON >/dev/null
	@cmake --build --preset release -j $(JOBS) >&2
	@for b in build/release/bench/lumova-bench-*; do echo "== $$b"; $$b; done

gui: build
	@build/release/app/lumova

screenshot: build
	@scripts/screenshot

# Draws docs/karate-degrees.png, the manual's figure, again.
figure: build
	@build/release/app/lumova-report examples/karate.txt -o /dev/null \
	    --plot docs/karate-degrees.png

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
