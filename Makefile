# The two set-up commands of the README, and a few more for development.
BUILD      ?= build
# make run's own build: the plug-in and the demo renderer only, so that it configures without any
# test, benchmark or fuzzing package whatever else is installed.
RUN_BUILD  ?= build-run
JOBS       ?= $(shell nproc)
CMAKE_GEN  := cmake -G Ninja -DCMAKE_BUILD_TYPE=Release
CLAP_DIR   := $(HOME)/.clap
DATA_DIR   := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Tallowick/Korva

# $(call compile,DIR[,TARGETS]): builds those targets (all when none) in DIR. Ninja keeps its one
# status line on a terminal; elsewhere (CI, logs) only what the compiler says is shown.
compile = cmake_build="cmake --build $(1) -j $(JOBS) $(if $(2),--target $(2))"; \
	if [ -t 1 ]; then $$cmake_build; else $$cmake_build -- --quiet; fi

.PHONY: all build configure configure-run run test sanitize asan tsan fuzz bench clean deps-run deps-test

all: build

deps-run:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

configure:
	@$(CMAKE_GEN) -S . -B $(BUILD) >/dev/null

configure-run:
	@$(CMAKE_GEN) -DBUILD_TESTING=OFF -DKORVA_BENCH=OFF -S . -B $(RUN_BUILD) >/dev/null

# Only the plug-in and the demo renderer: the tests and benchmarks are make test's.
run: deps-run configure-run
	@$(call compile,$(RUN_BUILD),Korva korva-render)
	@mkdir -p $(CLAP_DIR)
	@cp $(RUN_BUILD)/Korva.clap $(CLAP_DIR)/Korva.clap
	@mkdir -p "$(DATA_DIR)/Presets" "$(DATA_DIR)/Envelopes"
	@echo "Installed $(CLAP_DIR)/Korva.clap; presets live in $(DATA_DIR)/Presets"
	@mkdir -p $(BUILD)
	@$(RUN_BUILD)/tools/korva-render $(CLAP_DIR)/Korva.clap $(BUILD)/demo.wav $(BUILD)/demo.png

build: deps-test configure
	@$(call compile,$(BUILD))

test: build
	@tools/run-tests.sh "Tests" $(BUILD) -j $(JOBS)

asan: deps-test
	@echo "Building every test with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/"
	@$(CMAKE_GEN) -DKORVA_ASAN=ON -S . -B build-asan >/dev/null
	@$(call compile,build-asan)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		tools/run-tests.sh "AddressSanitizer and UndefinedBehaviorSanitizer" build-asan -j $(JOBS) \
		-E '^QtractorScan\.'

tsan: deps-test
	@echo "Building every test with ThreadSanitizer in build-tsan/"
	@$(CMAKE_GEN) -DKORVA_TSAN=ON -S . -B build-tsan >/dev/null
	@$(call compile,build-tsan)
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		tools/run-tests.sh "ThreadSanitizer" build-tsan -j $(JOBS) -E '^QtractorScan\.'

# Both runs, then one line for the two (from what each run recorded in its build folder).
sanitize:
	@rm -f build-asan/test-summary.txt build-tsan/test-summary.txt; status=0; \
	$(MAKE) --no-print-directory asan || status=1; \
	$(MAKE) --no-print-directory tsan || status=1; \
	tools/run-tests.sh --verdict "Sanitizers" build-asan build-tsan; \
	exit $$status

# The state decoder and the preset parser under libFuzzer, for a bounded time each.
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps.sh fuzz
	@RUN_BUILD=$(RUN_BUILD) JOBS=$(JOBS) fuzz/run.sh $(FUZZ_SECONDS)

bench:
	@tools/install-deps.sh bench
	@$(CMAKE_GEN) -S . -B $(BUILD) >/dev/null
	@$(call compile,$(BUILD),korva_bench korva_count_run korva_voice_table)
	@$(BUILD)/bench/korva_bench
	@bench/count-instructions.sh $(BUILD)
	@bench/voice-table.sh $(BUILD)

# Every editor image at its size and at 2x in one PNG, for looking at them.
.PHONY: contact-sheet
contact-sheet: build
	@$(BUILD)/tools/korva-contact-sheet $(BUILD)/contact-sheet.png

# Every product control in its states at scales 1 and 2 in one PNG, for looking at them.
.PHONY: control-sheet
control-sheet: build
	@$(BUILD)/tools/korva-control-sheet $(BUILD)/control-sheet.png

# The editor in a real X window (Xvfb): the default patch at 100 % and 200 %, with and without the
# keyboard, and a busy patch, written to build/screenshots.
.PHONY: screenshots
screenshots: build
	@KORVA_SCREENSHOTS=$(abspath $(BUILD))/screenshots $(BUILD)/tests/plugin_tests --gtest_filter=KorvaWindow.Screenshots --gtest_brief=1
	@ls $(BUILD)/screenshots/*.png

clean:
	rm -rf build $(RUN_BUILD) build-asan build-tsan build-fuzz
