# make play  - install what is missing, build, open the game
# make test  - install what is missing, build under sanitizers, run every test
# make bench - release build, run the benchmarks
# make goldens - rewrite the golden screenshots under tests/goldens from the test build
.PHONY: play test bench goldens deps build build-test clean

JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/asan

deps:
	@./scripts/install-deps.sh

$(RELEASE_DIR)/build.ninja: | deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

$(TEST_DIR)/build.ninja: | deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBACTERIA_SANITIZE=ON >/dev/null

build: deps $(RELEASE_DIR)/build.ninja
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps $(TEST_DIR)/build.ninja
	@cmake --build $(TEST_DIR) -j $(JOBS)

play: build
	./$(RELEASE_DIR)/bin/bacteria $(ARGS)

test: build-test
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

goldens: build-test
	@cd $(TEST_DIR) && BACTERIA_UPDATE_GOLDENS=1 ctest -R '^golden\.' --output-on-failure

bench: build
	@for b in $(RELEASE_DIR)/bin/bench-*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
