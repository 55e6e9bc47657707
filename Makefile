# The two commands: `make run` plays, `make test` tests. Both set up and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 300

.PHONY: setup configure build run test sanitize bench fuzz clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/florimo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 600

# The whole suite and two demos, built with address, leak and undefined-behaviour checks (build-sanitize).
sanitize: setup
	@JOBS=$(JOBS) bash scripts/sanitize

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" $(ARGS) || true; done

fuzz: setup
	@bash scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-sanitize
