# Everyday commands; CMake does the real work (see CMakePresets.json and CONTRIBUTING.md).
JOBS ?= $(shell nproc)
# Length of `make fuzz`, which runs one target (FUZZ_TARGET, the PCX loader unless named; the
# targets are listed in fuzz/CMakeLists.txt); `make fuzz-smoke` (part of `make test`) runs
# every target briefly.
FUZZ_SECONDS ?= 600
FUZZ_TARGET ?= pcx
FUZZ_DIR := build/fuzz/fuzz

# The targets run one after another, in the order their prerequisites are written, even under
# `make -j8`: several of them configure and build the same build folder, and `make test` reads
# as its stages in order. Each build is parallel by itself (JOBS).
.NOTPARALLEL:

# The web page is put together here: the program from the web preset, the page from web/, the
# splash picture drawn by the native build's generator.
WEB_SITE := build/web/site
WEB_PORT ?= 8080

.PHONY: all deps build run test test-dev test-asan test-package test-web web web-run bench-web \
        install deb format format-check \
        fuzz fuzz-text fuzz-smoke fuzz-build bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

run: build
	mkdir -p build/dev/run && cd build/dev/run && ../src/tavorin

# The fuzz run goes first, so that the last lines are the sanitizer run's test summary.
test: deps format-check fuzz-smoke test-web test-package test-dev test-asan

test-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS)

web: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target make_splash
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	rm -rf $(WEB_SITE) && mkdir -p $(WEB_SITE)
	cp web/* build/web/src/tavorin.js build/web/src/tavorin.wasm $(WEB_SITE)/
	build/dev/tools/make_splash splash $(WEB_SITE)/TAVORIN.DRV vga16
	@digest=$$(cat $(WEB_SITE)/* | sha256sum | cut -c1-16) && \
	  sed -i "s/@SITE_DIGEST@/$$digest/" $(WEB_SITE)/sw.js
	@echo "The site is in $(WEB_SITE)/"

web-run: web
	@echo "Tavorin is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_SITE)

# The browser tests' npm packages, as pinned in the lock file.
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error

# The browser tests read the page's screen through the native build's code page table, and
# compare with the native program's run of the same keys (render_screen). WEB_TEST, when
# given, runs only the tests whose names hold it (`make test-web WEB_TEST=F1`).
web_test_tools := render_screen code_page_850

test-web: web tests/web/node_modules/.package-lock.json
	cmake --build --preset dev -j $(JOBS) --target $(web_test_tools)
	node tests/web/run_tests.mjs $${WEB_TEST:+"$$WEB_TEST"}

bench-web: web tests/web/node_modules/.package-lock.json
	cmake --build --preset dev -j $(JOBS) --target $(web_test_tools)
	node tests/web/bench.mjs

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Each target for its few seconds (about 35 s in all), one after another; a finding fails its
# test and shows the fuzzer's report.
fuzz-smoke: fuzz-build
	ctest --preset fuzz

# Each fuzzer keeps what it finds in $(FUZZ_DIR)/corpus-<target> and starts from that and from
# its starting inputs; the input of a crash is kept in $(FUZZ_DIR).
fuzz: fuzz-build
	@test -x $(FUZZ_DIR)/$(FUZZ_TARGET)_fuzz || { echo "No fuzz target $(FUZZ_TARGET); the targets:" \
	  $$(cd $(FUZZ_DIR) && ls *_fuzz | sed 's/_fuzz$$//'); exit 1; }
	$(FUZZ_DIR)/$(FUZZ_TARGET)_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

fuzz-text: FUZZ_TARGET := text_input
fuzz-text: fuzz

install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release

# The Debian package, tavorin_<version>_<arch>.deb in build/deb/, built by dpkg-buildpackage from
# a copy of the source there so that the tree stays clean. The package's own make takes its jobs
# from JOBS alone, not from the flags this make was started with (`make -j8`).
deb: deps
	MAKEFLAGS= JOBS=$(JOBS) scripts/build-deb.sh

# Builds the package and checks it with lintian (about a minute; part of `make test`).
test-package: deb
	scripts/test-package.sh

# The second part starts a PulseAudio server of its own; TAVORIN_BENCH_IDLE_SECONDS (20 unless
# given) is the length of each of its waiting windows.
bench: build
	build/dev/bench/tavorin_bench
	build/dev/bench/tavorin_sound_output_bench
	build/dev/bench/tavorin_progress_bench

# C++ through clang-format (.clang-format), the page's and the browser tests' JavaScript through
# the prettier pinned in tests/web/package-lock.json (.prettierrc.json), both at 100 columns.
PRETTIER := tests/web/node_modules/.bin/prettier
JS_SOURCES = $(shell git ls-files 'web/*.js' 'tests/web/*.mjs')

format: tests/web/node_modules/.package-lock.json
	git ls-files '*.cpp' '*.h' | xargs clang-format-16 -i
	$(PRETTIER) --log-level warn --write $(JS_SOURCES)

# Fails with the list of tracked sources that `make format` would change.
format-check: deps tests/web/node_modules/.package-lock.json
	@cpp=$$(git ls-files '*.cpp' '*.h' | xargs clang-format-16 --dry-run --Werror 2>&1 \
	  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u); \
	js=$$($(PRETTIER) --list-different $(JS_SOURCES)); status=$$?; \
	if [ $$status -gt 1 ]; then echo "prettier could not read the JavaScript"; exit 1; fi; \
	unformatted=$$(printf '%s\n%s\n' "$$cpp" "$$js" | sed '/^$$/d'); \
	if [ -n "$$unformatted" ]; then \
	  echo "These files are not formatted (run make format):"; echo "$$unformatted"; exit 1; \
	fi

clean:
	rm -rf build
