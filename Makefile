# The two commands that matter: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap fuzz clean balance sanitize sanitize-build soak crashtest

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

# The game and the tests under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: the whole test suite, then a randomized soak.
SANITIZE_DIR ?= build-sanitize
SOAK_BATTLES ?= 200
SOAK_SCRIPTS ?= 100
export ASAN_OPTIONS ?= detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

sanitize-build: bootstrap
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=None -DGRIDHOLD_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

sanitize: sanitize-build
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	scripts/soak $(SANITIZE_DIR)/gridhold $(SOAK_BATTLES) $(SOAK_SCRIPTS)

# A longer soak on the sanitized game alone: make soak SOAK_BATTLES=10000
soak: sanitize-build
	scripts/soak $(SANITIZE_DIR)/gridhold $(SOAK_BATTLES) $(SOAK_SCRIPTS)

# Kills a saving child at random moments: make crashtest CRASHES=1000
CRASHES ?= 1000
crashtest: build
	GRIDHOLD_CRASHES=$(CRASHES) $(BUILD_DIR)/test_data --gtest_filter='SaveCrash.*'

clean:
	rm -rf $(BUILD_DIR) build-fuzz $(SANITIZE_DIR)
