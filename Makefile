# Kestrova: `make run` and `make test` set everything up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD := build
ASAN_BUILD := build-asan
CTEST_FLAGS := --output-on-failure -j $(JOBS) --timeout 300
# Qt and fontconfig keep a few process-lifetime caches that LeakSanitizer would report.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure program build build-asan run install test test-release test-asan bench format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The program alone: what `make run` and `make install` need.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kestrova

# The program, the tests, their helpers and the benchmarks.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: program
	@scripts/run.sh $(BUILD)/src/kestrova

# bin/kestrova, its desktop entry and its icon under PREFIX (DESTDIR is honoured).
install: program
	@cmake --install $(BUILD) --prefix $(PREFIX)

test-release: build
	@scripts/with-xvfb.sh ctest --test-dir $(BUILD) $(CTEST_FLAGS)

test-asan: build-asan
	@env $(SAN_ENV) scripts/with-xvfb.sh ctest --test-dir $(ASAN_BUILD) $(CTEST_FLAGS)

test: test-release test-asan

bench: build
	@$(BUILD)/bench/kestrova_bench --benchmark_counters_tabular=true

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
