# The two set-up commands of the README, and a few more for development.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_GEN  := cmake -G Ninja -DCMAKE_BUILD_TYPE=Release
CLAP_DIR   := $(HOME)/.clap
DATA_DIR   := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Tallowick/Korva

.PHONY: all build run test sanitize asan tsan fuzz bench clean deps-build deps-test

all: build

deps-build:
	@tools/install-deps.sh build

deps-test:
	@tools/install-deps.sh test

build: deps-build
	@$(CMAKE_GEN) -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(CLAP_DIR)
	@cp $(BUILD)/Korva.clap $(CLAP_DIR)/Korva.clap
	@mkdir -p "$(DATA_DIR)/Presets" "$(DATA_DIR)/Envelopes"
	@echo "Installed $(CLAP_DIR)/Korva.clap; presets live in $(DATA_DIR)/Presets"
	@$(BUILD)/tools/korva-render $(CLAP_DIR)/Korva.clap $(BUILD)/demo.wav

test: deps-test build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps-test
	@$(CMAKE_GEN) -DKORVA_ASAN=ON -S . -B build-asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) -E '^QtractorScan\.'

tsan: deps-test
	@$(CMAKE_GEN) -DKORVA_TSAN=ON -S . -B build-tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -E '^QtractorScan\.'

sanitize: asan tsan

# The state decoder and the preset parser under libFuzzer, for a bounded time each.
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps.sh fuzz
	@fuzz/run.sh $(FUZZ_SECONDS)

bench: build
	@$(BUILD)/bench/korva_bench

# Every editor image at its size and at 2x in one PNG, for looking at them.
.PHONY: contact-sheet
contact-sheet: build
	@$(BUILD)/tools/korva-contact-sheet $(BUILD)/contact-sheet.png

# Every product control in its states at scales 1 and 2 in one PNG, for looking at them.
.PHONY: control-sheet
control-sheet: build
	@$(BUILD)/tools/korva-control-sheet $(BUILD)/control-sheet.png

clean:
	rm -rf build build-asan build-tsan build-fuzz
