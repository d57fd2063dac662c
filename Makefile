# make play  - install what is missing, build, open the game
# make test  - install what is missing, build under sanitizers, run every test (then the
#             tests that start threads once more under ThreadSanitizer: make test-threads,
#             and a quick clang build of the fuzz targets: make check-clang)
# make bench - release build, run the benchmarks (YARDSTICK=BINARY: a minimal server measured
#              beside the back-end on SQLite, with the ratios)
# make cluster-bench - release build, then the figures of a cluster on network namespaces
#             (back-end nodes behind HAProxy on one PostgreSQL, chat nodes linked by Redis; root)
# make fuzz  - clang build of the fuzz targets, each run for FUZZ_SECONDS (default 60)
# make goldens - rewrite the golden screenshots under tests/goldens from the test build
.PHONY: play test bench cluster-bench goldens deps build build-test clean

JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/asan

deps:
	@./scripts/install-deps.sh

$(RELEASE_DIR)/build.ninja: | deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# The sanitizer trees keep only line tables as debug information: enough for every report's
# stack, and a third less to compile.
LINE_TABLES := -DCMAKE_CXX_FLAGS_DEBUG=-g1

$(TEST_DIR)/build.ninja: | deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(LINE_TABLES) -DBACTERIA_SANITIZE=ON -DBACTERIA_WERROR=ON -DBACTERIA_BATCH_TESTS=ON >/dev/null

build: deps $(RELEASE_DIR)/build.ninja
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps $(TEST_DIR)/build.ninja
	@cmake --build $(TEST_DIR) -j $(JOBS)

play: build
	./$(RELEASE_DIR)/bin/bacteria $(ARGS)

test: build-test
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-threads
	@$(MAKE) --no-print-directory check-clang

goldens: build-test
	@cd $(TEST_DIR) && BACTERIA_UPDATE_GOLDENS=1 ctest -R '^golden\.' --output-on-failure

bench: build
	@for b in $(RELEASE_DIR)/bin/bench-*; do echo "== $$b"; $$b; done
	@echo "== $(RELEASE_DIR)/bin/chat-load"; $(RELEASE_DIR)/bin/chat-load
	@echo "== room service, pinned to two cores"; bash bench/relay/pinned-relay.sh $(RELEASE_DIR)
	@echo "== back-end on PostgreSQL, pinned to two cores"; bash bench/services/pinned-load.sh $(RELEASE_DIR) postgresql
	@echo "== back-end on SQLite, pinned to two cores$(if $(YARDSTICK), beside $(YARDSTICK))"; \
	  YARDSTICK=$(YARDSTICK) bash bench/services/pinned-load.sh $(RELEASE_DIR) sqlite

cluster-bench: deps $(RELEASE_DIR)/build.ninja
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target bacteria-server bench-services chat-fanout
	@bash bench/cluster/cluster-bench.sh $(RELEASE_DIR)

clean:
	rm -rf build

# ThreadSanitizer tree: it holds only the tests of the code that starts threads.
.PHONY: build-threads test-threads
THREADS_DIR := build/tsan

$(THREADS_DIR)/build.ninja: | deps
	@cmake -S . -B $(THREADS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(LINE_TABLES) -DBACTERIA_TSAN=ON -DBACTERIA_WERROR=ON >/dev/null

build-threads: deps $(THREADS_DIR)/build.ninja
	@cmake --build $(THREADS_DIR) -j $(JOBS)

test-threads: build-threads
	@cd $(THREADS_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The fuzz build: clang with libFuzzer and the sanitizers, in a folder of its own.
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := map language prefs script request http-request player relay-frame relay-match chat-server chat-client chat-fanout
.PHONY: fuzz build-fuzz

$(FUZZ_DIR)/build.ninja: | deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBACTERIA_FUZZ=ON -DBACTERIA_WERROR=ON -DBACTERIA_BENCH=OFF >/dev/null

build-fuzz: deps $(FUZZ_DIR)/build.ninja
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets

# make test builds the fuzz targets under clang too, so the code stays warning-free under the
# second compiler: quickly, in a tree of its own, without sanitizers, optimisation or debug
# information (the corpora are replayed in the sanitizer tree).
CLANG_DIR := build/clang
.PHONY: check-clang

$(CLANG_DIR)/build.ninja: | deps
	@cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_CXX_COMPILER=clang++ -DBACTERIA_FUZZ=ON -DBACTERIA_FUZZ_COMPILE_ONLY=ON -DBACTERIA_WERROR=ON -DBACTERIA_BENCH=OFF >/dev/null

check-clang: deps $(CLANG_DIR)/build.ninja
	@cmake --build $(CLANG_DIR) -j $(JOBS) --target fuzz_targets

fuzz: build-fuzz
	@./fuzz/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)
