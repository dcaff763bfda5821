# make run : install what is missing, build, make the demo world, start the game in it
# make test: the same set-up, then the whole test suite through CTest
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Let ccache share objects between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test test-whole deps build content sanitize fuzz bench clean

deps:
	@tools/install_deps.sh

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD)/build.ninja
	@ninja -C $(BUILD) -j $(JOBS) --quiet

content: build
	@$(BUILD)/tools/make_content $(BUILD)/world $(BUILD)/old_content

run: content
	@cd $(BUILD)/world && ../quorlan

test: content
	@tools/install_deps.sh models $(BUILD)/world
	@cd $(BUILD) && ctest -j $(JOBS) -LE whole --output-on-failure --timeout 300

# Each test program whole, in one process, its tests shuffled (sharded where long).
test-whole: content
	@cd $(BUILD) && ctest -j $(JOBS) -L whole --output-on-failure

# The sanitizer and fuzz builds treat warnings as errors (gcc and clang), so
# CI stays warning-free; make run and make test do not, so that a newer
# compiler's new warning never stops a fresh machine from building.
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, each
# test program run whole and shuffled (sharded where long), so that one process
# starts and stops the game as often as its tests need and a test that reaches
# what an earlier run left is caught; the programs that run peers of their own
# test by test. Built without debug assertions, as released, so that the tests
# of the early returns for bad arguments run too. Leak checks cover our code;
# the GL tests skip them because Mesa and SDL leave allocations in modules they
# unload.
SAN_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp UBSAN_OPTIONS=print_stacktrace=1
sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
	  -DQUORLAN_SANITIZE=ON -DQUORLAN_BENCH=OFF -DQUORLAN_WERROR=ON >/dev/null
	@ninja -C build-asan -j $(JOBS) --quiet
	@cd build-asan && $(SAN_ENV) ASAN_OPTIONS=detect_leaks=1 ctest -j $(JOBS) -L whole -LE gl --output-on-failure
	@cd build-asan && $(SAN_ENV) ASAN_OPTIONS=detect_leaks=0 ctest -j $(JOBS) -L gl -L 'whole|alone' --output-on-failure

# Each fuzz target for a few seconds (clang's libFuzzer), one target a core.
FUZZ_SECONDS ?= 10
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLAN_FUZZ=ON -DQUORLAN_WERROR=ON >/dev/null
	@ninja -C build-fuzz -j $(JOBS) --quiet fuzz_targets
	@find build-fuzz/fuzz -maxdepth 1 -type f -perm -u+x -name '*_fuzz' | sort | xargs -r -n 1 -P $(JOBS) sh -c \
	  'f=$$0; n=$$(basename $$f); echo "fuzz: $$n"; mkdir -p build-fuzz/corpus/$$n; seeds=""; [ -d fuzz/corpus/$$n ] && seeds=fuzz/corpus/$$n; \
	   $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build-fuzz/corpus/$$n $$seeds \
	     >build-fuzz/$$n.log 2>&1 || { tail -50 build-fuzz/$$n.log; exit 1; }'

bench: content
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf $(BUILD) build-asan build-fuzz
