# Everyday commands; CMake does the real work (see CMakePresets.json).
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-dev test-asan install format fuzz fuzz-long bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

run: build
	mkdir -p build/dev/run && cd build/dev/run && ../src/tavorin

test: deps test-dev test-asan

test-dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan:
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS)

install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release

bench: build
	build/dev/bench/tavorin_bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format-16 -i

clean:
	rm -rf build
