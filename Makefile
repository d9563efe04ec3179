# make test    set-up, build, and run every test
# make run     set-up, build, and open the demo window
# make bench   the benchmarks
# SANITIZE=address,undefined or SANITIZE=thread builds in a folder of its own.
SANITIZE ?=
comma := ,
BUILD_DIR := build$(if $(SANITIZE),-$(subst $(comma),-,$(SANITIZE)))

.PHONY: setup configure build test bench run screenshot clean

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DSANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j4

clean:
	rm -rf build build-*
