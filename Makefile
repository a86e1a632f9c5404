# Every target installs what is missing, configures and builds: a fresh machine needs nothing else.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# The sanitizer builds use clang: it compiles the registration files in half the time g++ takes.
SAN_CC     := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The project's own sources (what the format check and the linter look at).
SOURCES    = $(shell git ls-files -- '*.h' '*.cpp' 2>/dev/null || \
               find apps bench fuzz src tests -name '*.h' -o -name '*.cpp')

.PHONY: all deps build demo test test-asan test-tsan bench-objects format-check lint lint-changed bench fuzz fuzz-long \
        clean package

all: build

deps:
	@./scripts/install-deps.sh
	@./scripts/install-node-deps.sh >/dev/null

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target mrv

demo: build
	$(BUILD)/bin/mrv demo

# The format, then the tests under AddressSanitizer + UndefinedBehaviorSanitizer, the linter over the files
# the last 20 commits changed, the threaded tests under ThreadSanitizer, then every benchmark compiled as
# `make bench` compiles it. Every build treats warnings as errors, the linter its findings.
# (The whole `make lint` takes about 23 CPU minutes, too long for every run on a 2-core machine.)
test: format-check test-asan lint-changed test-tsan bench-objects

# Every source file as the committed .clang-format has it (clang-format -i on a file fixes it).
format-check: deps
	clang-format --dry-run --Werror $(SOURCES)

# The .clang-tidy checks over every translation unit of the sanitizer build (its compile_commands.json).
lint: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) $(SAN_CC) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target mrv_generated
	run-clang-tidy -quiet -j $(JOBS) -p $(ASAN_BUILD) '^$(CURDIR)/(apps|bench|fuzz|src|tests)/'

# The same checks over the translation units the last 20 commits changed (part of make test).
lint-changed: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) $(SAN_CC) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target mrv_generated
	./scripts/lint-changed.sh $(ASAN_BUILD) $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) $(SAN_CC) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) $(SAN_CC) -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L _threads --timeout 600

BENCH_CONFIG = cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DMRV_BENCH=ON -DMRV_TESTS=OFF

bench: deps
	$(BENCH_CONFIG)
	cmake --build build-bench -j $(JOBS)

# The benchmark sources compiled (not linked) with the release compiler and flags: g++ -O3 raises warnings
# that the sanitizer build's clang at -O0 never sees. About 25 CPU seconds.
bench-objects: deps
	$(BENCH_CONFIG)
	cmake --build build-bench -j $(JOBS) --target bench_objects

# libFuzzer programs, the libraries under test instrumented for coverage too.
fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) $(SAN_CC) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMRV_FUZZ=ON -DMRV_TESTS=OFF -DMRV_SANITIZE=address,undefined
	cmake --build build-fuzz -j $(JOBS)

# Every fuzz target for FUZZ_TIME seconds (default 10 minutes each) on its seed corpus; FUZZ_JOBS at once.
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 1
fuzz-long: fuzz
	FUZZ_TIME=$(FUZZ_TIME) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz-long.sh build-fuzz

# A Debian package (mrv_<version>_<arch>.deb in build-package/) of what `cmake --install` lays out.
package: deps
	cmake -S . -B build-package $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DMRV_TESTS=OFF
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-bench build-fuzz build-package
