# The two commands that matter: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap fuzz clean balance

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	$(BUILD_DIR)/gridhold play $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Careers over every card and difficulty, then the report and plots in balance/.
SEEDS ?= 3
BALANCE_JOBS ?= 6
balance: build
	$(BUILD_DIR)/gridhold balance --seeds $(SEEDS) --jobs $(BALANCE_JOBS) --out balance

FUZZ_SECONDS ?= 60
fuzz: bootstrap
	@scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) build-fuzz
