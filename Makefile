# Front door. `make run` builds and starts the program; `make test` builds
# and runs every test. Both install the Debian packages they need first.

BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
TEST_PACKAGES  := $(BUILD_PACKAGES) libgtest-dev googletest libbenchmark-dev
FUZZ_PACKAGES  := $(BUILD_PACKAGES) clang libclang-rt-14-dev

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF
RELEASE := build/release
TESTING := build/test
BENCH   := build/bench
FUZZ    := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all run demo test bench fuzz build deps test-deps fuzz-deps install clean

all: build

deps:
	@tools/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@tools/ensure-packages $(TEST_PACKAGES)

fuzz-deps:
	@tools/ensure-packages $(FUZZ_PACKAGES)

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/app/vfocontrol

# The program against the VFO simulator, no hardware needed.
demo: build
	tools/demo $(RELEASE)

test: test-deps
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFO_WERROR=$(WERROR) -DVFO_BUILD_BENCH=OFF
	cmake --build $(TESTING) -j $(JOBS)
	ctest --test-dir $(TESTING) --output-on-failure -j $(JOBS)

# Figures and ratios against baselines run beside them; never a pass/fail on time.
bench: test-deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	bench/run $(BENCH)

# Every outside-input parser under libFuzzer, FUZZ_SECONDS each.
fuzz: fuzz-deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF -DVFO_BUILD_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)
	fuzz/run $(FUZZ) $(FUZZ_SECONDS)

install: build
	cmake --install $(RELEASE) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf build
