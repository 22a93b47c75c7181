# Front door: `make demo` and `make check` do all set-up on a fresh machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo check asan clean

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

# Builds everything and runs the whole test suite.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) check BUILD=build-asan CMAKE_FLAGS="-DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

clean:
	rm -rf $(BUILD)
