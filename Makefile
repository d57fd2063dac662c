# make play  - install what is missing, build, open the game
# make test  - install what is missing, build under sanitizers, run every test (then the
#             tests that start threads once more under ThreadSanitizer: make test-threads)
# make bench - release build, run the benchmarks
.PHONY: play test bench deps build build-test clean

JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/asan

deps:
	@./scripts/install-deps.sh

$(RELEASE_DIR)/build.ninja: | deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

$(TEST_DIR)/build.ninja: | deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBACTERIA_SANITIZE=ON -DBACTERIA_WERROR=ON >/dev/null

build: deps $(RELEASE_DIR)/build.ninja
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps $(TEST_DIR)/build.ninja
	@cmake --build $(TEST_DIR) -j $(JOBS)

play: build
	./$(RELEASE_DIR)/bin/bacteria $(ARGS)

test: build-test
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-threads

bench: build
	@for b in $(RELEASE_DIR)/bin/bench-*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

# ThreadSanitizer tree: it holds only the tests of the code that starts threads.
.PHONY: build-threads test-threads
THREADS_DIR := build/tsan

$(THREADS_DIR)/build.ninja: | deps
	@cmake -S . -B $(THREADS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBACTERIA_TSAN=ON -DBACTERIA_WERROR=ON >/dev/null

build-threads: deps $(THREADS_DIR)/build.ninja
	@cmake --build $(THREADS_DIR) -j $(JOBS)

test-threads: build-threads
	@cd $(THREADS_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300
