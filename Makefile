# The two commands that matter: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# ON turns the project's warnings into errors (CI); a player's build keeps them warnings.
WERROR ?= OFF

.PHONY: play test build bootstrap fuzz clean balance sanitize sanitize-build soak crashtest web serve-web test-web

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDHOLD_WERROR=$(WERROR) >/dev/null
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
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=None -DGRIDHOLD_SANITIZE=ON -DGRIDHOLD_WERROR=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

sanitize: sanitize-build
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	scripts/soak $(SANITIZE_DIR)/gridhold $(SOAK_BATTLES) $(SOAK_SCRIPTS)

# A longer soak on the sanitized game alone: make soak SOAK_BATTLES=10000
soak: sanitize-build
	scripts/soak $(SANITIZE_DIR)/gridhold $(SOAK_BATTLES) $(SOAK_SCRIPTS)

# Kills a saving child, then the real game in a lobby session that buys and
# saves, at random moments: make crashtest CRASHES=1000
CRASHES ?= 1000
crashtest: build
	GRIDHOLD_CRASHES=$(CRASHES) $(BUILD_DIR)/test_data --gtest_filter='SaveCrash.*'
	GRIDHOLD_CRASHES=$(CRASHES) $(BUILD_DIR)/test_tools --gtest_filter='GameCrash.*'


# The browser build: build-web/ is the page (index.html, the wasm, the scripts).
# Emscripten's tools are Node.js programs that look for Debian's node modules.
WEB_CMAKE_DIR ?= build-web-cmake
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web serve-web test-web: export NODE_PATH := /usr/share/nodejs

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	@cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --silent

web:
	@scripts/bootstrap web
	@$(MAKE) --no-print-directory web/node_modules/.package-lock.json
	@emcmake cmake -S . -B $(WEB_CMAKE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WEB_CMAKE_DIR) -j $(JOBS)

serve-web: web
	node scripts/serve-web.mjs --dir build-web --host $(WEB_HOST) --port $(WEB_PORT)

# Plays the page in headless chromium with touches only (web/test/browser-test.mjs).
test-web: web
	node web/test/browser-test.mjs --dir build-web --native $(BUILD_DIR)/gridhold --bench $(WEB_CMAKE_DIR)/bench

clean:
	rm -rf $(BUILD_DIR) build-fuzz $(SANITIZE_DIR) build-web $(WEB_CMAKE_DIR)
