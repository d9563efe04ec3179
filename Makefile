# make test    set-up, build, and run every test (JOBS=n tests at a time, 4 by default)
# make run     set-up, build, and open the demo window
# make bench   the benchmarks
# make stress  the delivery stress tests for STRESS_SECONDS each (60 by default)
# make screenshot  the demo window drawn offscreen into build/Form1.png
# make install PREFIX=dir  the libraries, public headers and packages into dir
# make examples  the examples built against an install and as a subproject, output checked
# make docs    the reference into build/docs/html (fails on any Doxygen warning)
# make fuzz    each libFuzzer target for FUZZ_TIME seconds (clang, ASan + UBSan, in build-fuzz)
# SANITIZE=address,undefined or SANITIZE=thread builds in a folder of its own, as does SHARED=1
# (shared libraries).
SANITIZE ?=
SHARED ?=
STRESS_SECONDS ?= 60
JOBS ?= 4
PREFIX ?= /usr/local
comma := ,
BUILD_DIR := build$(if $(SANITIZE),-$(subst $(comma),-,$(SANITIZE)))$(if $(SHARED),-shared)

.PHONY: setup configure build test bench stress run screenshot install examples docs fuzz clean

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DSANITIZE=$(SANITIZE) \
	  -DBUILD_SHARED_LIBS=$(if $(SHARED),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

bench: build
	@$(BUILD_DIR)/bench/qn_bench
	@$(BUILD_DIR)/bench/qn_scale_bench

stress: build
	@QNPINS_STRESS_SECONDS=$(STRESS_SECONDS) $(BUILD_DIR)/tests/pins/pins_tests --gtest_filter='DeliveryStress.*'
	@QNPINS_STRESS_SECONDS=$(STRESS_SECONDS) $(BUILD_DIR)/tests/stdtypes/stdtypes_tests \
	  --gtest_filter='ValueDelivery.SteadySinksReceiveEveryValueWhileOtherSinksComeAndGo'

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to open the demo window on (DISPLAY is not set); 'make screenshot' draws it into a PNG file instead" >&2; \
	  exit 1; \
	fi
	@$(BUILD_DIR)/demo/Project1

screenshot: build
	@$(BUILD_DIR)/demo/DemoScreenshot $(BUILD_DIR)/Form1.png
	@echo "make screenshot: the demo window is in $(BUILD_DIR)/Form1.png"

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

examples: build
	@scripts/check-examples.sh $(BUILD_DIR)

docs: setup
	@scripts/guide-snippets.py --check
	@rm -rf build/docs && mkdir -p build/docs
	@doxygen docs/Doxyfile
	@echo "make docs: the reference is in build/docs/html/index.html"

FUZZ_TIME ?= 60
FUZZ_TARGETS := Form Tokens Values
fuzz: setup
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DQNPINS_FUZZ=ON \
	  -DSANITIZE=address,undefined >/dev/null
	@cmake --build build-fuzz --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_TIME) $(FUZZ_TARGETS)

clean:
	rm -rf build build-*
