# Every target installs what is missing, configures and builds: a fresh machine needs nothing else.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps build demo test test-asan test-tsan bench fuzz fuzz-long clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target mrv

demo: build
	$(BUILD)/bin/mrv demo

# The tests under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded ones under ThreadSanitizer.
test: test-asan test-tsan

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L _threads --timeout 600

bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DMRV_BENCH=ON -DMRV_TESTS=OFF
	cmake --build build-bench -j $(JOBS)

# libFuzzer programs, the libraries under test instrumented for coverage too.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMRV_FUZZ=ON -DMRV_TESTS=OFF -DMRV_SANITIZE=address,undefined
	cmake --build build-fuzz -j $(JOBS)

# Every fuzz target for FUZZ_TIME seconds (default 10 minutes each) on its seed corpus; FUZZ_JOBS at once.
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 1
fuzz-long: fuzz
	FUZZ_TIME=$(FUZZ_TIME) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz-long.sh build-fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-bench build-fuzz
