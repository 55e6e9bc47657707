# The two commands: `make run` plays, `make test` tests. Both set up and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 300
SOAK_MINUTES ?= 60
SOAK_SEEDS ?= 1 2 3

HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: setup configure build run test sanitize bench fuzz soak web serve web-test web-figures clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/florimo $(ARGS)

# CTest runs each test in a process of its own; then every test program runs whole, in its own order
# and shuffled (scripts/whole-and-shuffled), so no test leans on another's leftovers.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 600
	@JOBS=$(JOBS) bash scripts/whole-and-shuffled $(BUILD)

# The whole suite and two demos, built with address, leak and undefined-behaviour checks (build-sanitize).
sanitize: setup
	@JOBS=$(JOBS) bash scripts/sanitize

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" $(ARGS) || true; done
	@echo "== bench/memory/peak_memory.sh" && bash bench/memory/peak_memory.sh $(BUILD) || true

# libFuzzer on the terrain library, the input-script parser and the content readers, FUZZ_SECONDS each.
fuzz: setup
	@bash scripts/fuzz $(FUZZ_SECONDS)

# The headless game under autoplay for SOAK_MINUTES simulated minutes per seed, in the sanitized build
# tree of `make sanitize` (address, leak and undefined-behaviour checks), checking the world every
# simulated minute.
soak: setup
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLORIMO_SANITIZE=ON -DFLORIMO_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-sanitize -j$(JOBS) --target florimo
	@for seed in $(SOAK_SEEDS); do \
	  echo "== soak: seed $$seed, $(SOAK_MINUTES) simulated minutes"; \
	  SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    /usr/bin/time -v build-sanitize/app/florimo --headless --autoplay $$seed --seed $$seed --soak $(SOAK_MINUTES) \
	    2> build-sanitize/soak-$$seed.log || { tail -40 build-sanitize/soak-$$seed.log; exit 1; }; \
	  grep -E "^soak: [0-9.]+ simulated|^soak: longest|Maximum resident|Elapsed" build-sanitize/soak-$$seed.log; \
	done

# The browser build (build-web/: the page, its .wasm, .js and data), its server and its test.
web:
	@JOBS=$(JOBS) bash scripts/web

# Serves the page on HOST:PORT (127.0.0.1:8080) with the headers a threaded page needs; any other
# host than the loopback one gets HTTPS with a self-signed certificate (see the README).
serve: web
	@python3 web/serve.py --host $(HOST) --port $(PORT)

# Headless Chromium plays the page: first frame, a tap, a drag with a tool, the state and a screenshot.
web-test: web
	@bash web/test/run

# Download size, start-up times and frame times of the page against the native build.
web-figures: web build
	@bash web/test/run --figures

clean:
	rm -rf $(BUILD) build-sanitize build-web
