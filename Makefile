# The two commands for every user: `make play` and `make test`.
# Each installs what it needs first (scripts/setup with its group of
# packages), then builds: `make play` only the engine and the bundled game,
# `make test` everything; `make web` and `make bench` install their own.
#
# `make test` runs the quality gates as well: every test again in a clang
# build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (stopping at the first report), each fuzz target for FUZZ_SECONDS,
# clang-tidy and the layout of .clang-format. Warnings stop both builds. Of the tests only failures are
# shown (each run's whole log is kept in its build folder), and a last line
# sums up what ran.
# `make fuzz` runs the fuzz targets for FUZZ_LONG_SECONDS each, keeping what
# they find in $(SAN_BUILD)/fuzz/corpus; `make bench` builds a release build
# and prints the benchmark table (bench/table.txt); `make lint` runs only
# clang-tidy and the layout check.
# `make soak` replays the bundled game for 24 hours of game time (over a
# minute of real time) and checks memory and the frame at the end.
# `make web` builds the bundled game's web site into $(WEB_BUILD)/site
# (`make web GAME=DIR` any game folder's, named GAME_NAME or after the
# folder); `make web-test`, part of `make test`, plays it in a headless
# Chromium, replays the quest in WebAssembly under Node.js, and plays the
# archives of `make dist` of the bundled game and the starter.
# `make dist` packs the bundled game (`make dist GAME=DIR` any game folder)
# for players into $(DIST_DIR): NAME-web.zip, the site for a static host,
# and NAME-linux-x86_64.tar.gz, the game with the engine and its libraries
# (NAME: GAME_NAME, else the game's Title, else the folder's name).
# The four builds are the configure presets of CMakePresets.json.

SHELL := /bin/bash

BUILD ?= build
SAN_BUILD ?= build-san
BENCH_BUILD ?= build-bench
WEB_BUILD ?= build-web
DIST_DIR ?= build-dist
GAME ?=
GAME_NAME ?= $(if $(GAME),,Brookfield)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
FUZZ_LONG_SECONDS ?= 600

# Every report ends the program that made it; leaks are reports too.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
          UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

# Debian's emcc finds its JavaScript modules (acorn) only through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs

# The steps share the machine's cores among their own jobs, one step at a time.
.NOTPARALLEL:
.PHONY: setup build test unit-test san-build san-test fuzz-test fuzz lint bench soak play web web-test dist clean

setup:
	@bash scripts/setup

build:
	@bash scripts/setup test
	@cmake --preset default -B $(BUILD) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: unit-test san-test fuzz-test lint web-test
	@bash scripts/summary $(BUILD) $(SAN_BUILD) $(WEB_BUILD)

unit-test: build
	@bash scripts/ctest $(BUILD) $(JOBS) "unit tests"

san-build:
	@bash scripts/setup test
	@cmake --preset san -B $(SAN_BUILD) > /dev/null
	@$(SAN_ENV) cmake --build $(SAN_BUILD) -j $(JOBS)

san-test: san-build
	@$(SAN_ENV) bash scripts/ctest $(SAN_BUILD) $(JOBS) "tests under the sanitizers"

fuzz-test: san-build
	@set -o pipefail; $(SAN_ENV) bash scripts/fuzz $(SAN_BUILD) $(FUZZ_SECONDS) $(JOBS) | tee $(SAN_BUILD)/fuzz.log

fuzz: san-build
	@$(SAN_ENV) bash scripts/fuzz $(SAN_BUILD) $(FUZZ_LONG_SECONDS) $(JOBS) $(SAN_BUILD)/fuzz/corpus

lint: san-build
	@set -o pipefail; bash scripts/lint $(SAN_BUILD) $(JOBS) | tee $(SAN_BUILD)/lint.out

# The page is measured beside the window: the bundled game's page is built too.
bench:
	@bash scripts/setup bench
	@cmake --preset bench -B $(BENCH_BUILD) > /dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) > /dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target engine-web
	@bash platform/web/make_site $(WEB_BUILD) $(BENCH_BUILD)/game/data $(WEB_BUILD)/site Brookfield
	@WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site bash scripts/bench $(BENCH_BUILD)

soak: build
	@bash scripts/soak $(BUILD)

# The bundled game's folder comes from the normal build.
web:
	@bash scripts/setup web
ifeq ($(GAME),)
	@cmake --preset default -B $(BUILD) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target game_data
endif
	@$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) > /dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@bash platform/web/make_site $(WEB_BUILD) $(or $(GAME),$(BUILD)/game/data) $(WEB_BUILD)/site $(GAME_NAME)

web-test: build
	@$(MAKE) --no-print-directory web GAME= BUILD=$(BUILD) WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS)
	@set -o pipefail; cd tests/web && WEB_BUILD=$(CURDIR)/$(WEB_BUILD) GAME_DATA=$(CURDIR)/$(BUILD)/game/data \
	  BUILD_DIR=$(CURDIR)/$(BUILD) \
	  ENGINE_REPLAY=$(CURDIR)/$(BUILD)/tools/engine-replay NATIVE_CALC=$(CURDIR)/$(BUILD)/calc/calc \
	  ENGINE_REPLAY_NODE=$(CURDIR)/$(WEB_BUILD)/platform/web/engine-replay-node.js \
	  node --test 2>&1 | tee $(CURDIR)/$(WEB_BUILD)/web-test.log

dist:
	@bash scripts/setup dist
	@cmake --preset default -B $(BUILD) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target engine deflint game_data
	@$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) > /dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target engine-web
	@bash scripts/dist $(BUILD) $(WEB_BUILD) $(or $(GAME),$(BUILD)/game/data) $(DIST_DIR) $(GAME_NAME)

# The engine and the game's data only: no test, tool or benchmark of its own.
play:
	@bash scripts/setup play
	@cmake --preset default -B $(BUILD) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target engine game_data
	cd $(BUILD)/game/data && ../../shell/engine

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(WEB_BUILD) $(DIST_DIR)
