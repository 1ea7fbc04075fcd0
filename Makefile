# The two commands for every user: `make play` and `make test`.
# Both install what they need first (scripts/setup), then build.

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build test play clean

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

play: build
	cd $(BUILD)/game/data && ../../shell/engine

clean:
	rm -rf $(BUILD)
