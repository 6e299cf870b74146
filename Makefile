# Precessa: `make run` starts the console, `make test` builds and runs every test
# (once normally, once under AddressSanitizer and UndefinedBehaviorSanitizer).

BUILD      ?= build
# The sanitizers' tree: clang with ASan, UBSan and libFuzzer's coverage; it holds the tests and the
# fuzzing harnesses, built once from the same objects.
ASAN_BUILD ?= build-asan
# Seconds each fuzzing harness runs: FUZZ_CHECK_SECONDS in make test, FUZZ_SECONDS in make fuzz.
FUZZ_CHECK_SECONDS ?= 20
FUZZ_SECONDS ?= 600
# Simulated days of make soak.
SOAK_DAYS  ?= 7
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
export CCACHE_BASEDIR ?= $(CURDIR)
# ccache, where present, keeps rebuilds of several work trees quick.
CMAKE_GEN  += $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The test programs' precompiled headers: ccache caches what includes them only with these.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros
# The normal build's debug information: line tables, enough for backtraces and profiles at a third
# of the cost of full information; make build DEBUG_INFO=-g for a debugger's variables.
DEBUG_INFO ?= -g1
# The sanitizers' tree: line tables, all its reports and backtraces need, a fifth quicker to build
# than full information; make build-asan ASAN_DEBUG_INFO=-g for a debugger's variables.
ASAN_DEBUG_INFO ?= -gline-tables-only

.PHONY: all setup build build-asan test test-normal test-asan test-fuzz fuzz soak bench run package format clean

all: build

setup:
	@scripts/setup

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG"
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
	  -DPRECESSA_SANITIZE=ON -DPRECESSA_FUZZ=ON -DPRECESSA_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=$(ASAN_DEBUG_INFO) -O1"
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Each harness for FUZZ_CHECK_SECONDS from a copy of its corpus.
test-fuzz: build-asan
	scripts/fuzz check $(ASAN_BUILD) $(FUZZ_CHECK_SECONDS)

test: test-normal test-asan test-fuzz

# Each harness for FUZZ_SECONDS, e.g. make fuzz FUZZ_SECONDS=3600; the corpus grows in build-asan/corpus.
fuzz: build-asan
	scripts/fuzz keep $(ASAN_BUILD) $(FUZZ_SECONDS)

# The console against the simulator with every fault for SOAK_DAYS simulated days, as fast as it goes.
soak: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/precessa-soak $(SOAK_DAYS)

bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/precessa_bench

# The console against the simulator built into it, talking from the start. ARGS adds options,
# e.g. make run ARGS="--speed 60".
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the console runs offscreen (logs in $(BUILD)/Simulator/LogFiles); stop it with Ctrl-C."; \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/precessa --simulate --talk $(ARGS); \
	else \
	  $(BUILD)/precessa --simulate --talk $(ARGS); \
	fi

# The Debian package, build/precessa_<version>_<arch>.deb; install it with
# sudo apt install ./build/precessa_*.deb
package: build
	cmake --build $(BUILD) --target package

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
