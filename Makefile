# Everyday commands; CMake does the real work (see CMakePresets.json).
JOBS ?= $(shell nproc)
# Length of `make fuzz`, which runs one target (FUZZ_TARGET, the PCX loader unless named);
# `make fuzz-smoke` (part of `make test`) runs every target briefly.
FUZZ_SECONDS ?= 600
FUZZ_TARGET ?= pcx
FUZZ_DIR := build/fuzz/fuzz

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

test-dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan:
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS)

# Each fuzzer keeps what it finds in $(FUZZ_DIR)/corpus-<target> and starts from its starting
# inputs as well: the PCX files our generator draws (PCX loader, picture encoders), or the
# real inputs under fuzz/corpus/<target>; the text decoders start from nothing.
FUZZ_TARGETS := pcx text_input terminal_input picture field_entry
fuzz_start_pcx := $(FUZZ_DIR)/pcx_starting_inputs
fuzz_start_picture := $(FUZZ_DIR)/pcx_starting_inputs
fuzz_start_terminal_input := fuzz/corpus/terminal_input
fuzz_start_field_entry := fuzz/corpus/field_entry
# Seconds of each in the smoke run: about 35 s in all, with start-up.
fuzz_smoke_pcx := 9
fuzz_smoke_text_input := 4
fuzz_smoke_terminal_input := 4
fuzz_smoke_picture := 7
fuzz_smoke_field_entry := 6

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

test-web: web tests/web/node_modules/.package-lock.json
	cmake --build --preset dev -j $(JOBS) --target render_screen
	node tests/web/run_tests.mjs

bench-web: web tests/web/node_modules/.package-lock.json
	node tests/web/bench.mjs

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p $(foreach t,$(FUZZ_TARGETS),$(FUZZ_DIR)/corpus-$(t))

# The command that runs fuzzer $(1) for $(2) seconds.
fuzz_run = $(FUZZ_DIR)/$(1)_fuzzer $(FUZZ_DIR)/corpus-$(1) $(fuzz_start_$(1)) \
  -max_total_time=$(2) -print_final_stats=1

# Its progress goes to a log; on a finding the log's end is shown.
define fuzz_smoke_one
	@echo "Fuzzing $(1) for $(fuzz_smoke_$(1)) s (log: $(FUZZ_DIR)/smoke-$(1).log)"
	@$(call fuzz_run,$(1),$(fuzz_smoke_$(1))) > $(FUZZ_DIR)/smoke-$(1).log 2>&1 \
	  || { tail -n 60 $(FUZZ_DIR)/smoke-$(1).log; exit 1; }
	@grep -E '^Done [0-9]+ runs' $(FUZZ_DIR)/smoke-$(1).log

endef

fuzz-smoke: fuzz-build
	$(foreach t,$(FUZZ_TARGETS),$(call fuzz_smoke_one,$(t)))

fuzz: fuzz-build
	$(call fuzz_run,$(FUZZ_TARGET),$(FUZZ_SECONDS))

fuzz-text: fuzz-build
	$(call fuzz_run,text_input,$(FUZZ_SECONDS))

install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release

# The Debian package, tavorin_<version>_<arch>.deb in build/deb/, built by dpkg-buildpackage from
# a copy of the source there so that the tree stays clean.
deb: deps
	JOBS=$(JOBS) scripts/build-deb.sh

# Builds the package and checks it with lintian (about a minute; part of `make test`).
test-package: deb
	scripts/test-package.sh

# The second part starts a PulseAudio server of its own; TAVORIN_BENCH_IDLE_SECONDS (20 unless
# given) is the length of each of its waiting windows.
bench: build
	build/dev/bench/tavorin_bench
	build/dev/bench/tavorin_sound_output_bench
	build/dev/bench/tavorin_progress_bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format-16 -i

# Fails with the list of tracked sources that `make format` would change.
format-check: deps
	@unformatted=$$(git ls-files '*.cpp' '*.h' | xargs clang-format-16 --dry-run --Werror 2>&1 \
	  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u); \
	if [ -n "$$unformatted" ]; then \
	  echo "These files are not formatted (run make format):"; echo "$$unformatted"; exit 1; \
	fi

clean:
	rm -rf build
