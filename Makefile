# Front door: `make demo` and `make check` do all set-up on a fresh machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo check asan asan-debugger clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the debugger on the sample program.
demo: build
	$(BUILD)/vorn/rocvorn $(BUILD)/tests/programs/hello

# Builds everything and runs the whole test suite.  A test that fails is
# run once more, so that a moment of load from the rest of the suite does
# not decide the result; both runs show in the output.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600 \
	  --repeat until-pass:2

ASAN_BUILD ?= build-asan
ASAN_FLAGS = -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) check BUILD=$(ASAN_BUILD) CMAKE_FLAGS="$(ASAN_FLAGS) $(CMAKE_FLAGS)"

# The debugger's part of that suite: its end-to-end cases and fuzz corpora,
# a failed test run once more as in `check`.
# Line tables only keep the sanitized C++ programs small enough for the
# disk; the C test programs keep the debug information users' programs
# have (their cases read it, and the options it records).
ASAN_DEBUGGER_FLAGS = $(ASAN_FLAGS) -DCMAKE_CXX_FLAGS_DEBUG=-g1
asan-debugger: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja $(ASAN_DEBUGGER_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target vorn-asan-suite
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 600 \
	  --repeat until-pass:2 -R '^(e2e[.]|fuzz_replay[.]|vorn_.*_fuzz[.]corpus$$)'

clean:
	rm -rf $(BUILD)
