# The two commands of the Quick start, and a few more for developers.
#   make run    install what is missing, build the client and the demo, open it
#   make test   install what is missing, build everything, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench recognition-figures fuzz sanitize tsan clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo project is laid into the device root ($$WCLIENT_ROOT, else
# ./device; a newer build replaces it) and opened; without a display its tour
# runs headless and leaves pictures. Only the client, its project tool and
# the demo are built.
DEMO := $(BUILD)/demo/demo
# The root is made absolute in the shell, so a path with blanks stays whole.
run: configure
	@cmake --build "$(BUILD)" -j $(JOBS) --target wclient build_project demo_project
	@root="$${WCLIENT_ROOT:-device}"; case "$$root" in /*) ;; *) root="$(CURDIR)/$$root" ;; esac; \
	build="$(BUILD)"; case "$$build" in /*) ;; *) build="$(CURDIR)/$$build" ;; esac; \
	mkdir -p "$$root/demo" "$$root/speech" "$$root/screens" && \
	cp -u "$$build/demo/demo/demo.WPR" "$$build/demo/demo/demo.WDB" "$$build"/demo/demo/*.png "$$build"/demo/demo/*.txt \
	  "$$root/demo/" && \
	cp -u "$$build"/demo/speech/speech.* "$$root/speech/" && \
	export WCLIENT_ROOT="$$root" && \
	if [ -n "$(ARGS)" ]; then \
	  "$$build/app/wclient" $(ARGS); \
	elif [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  "$$build/app/wclient" demo; \
	else \
	  cp "$$build/demo/demo/demo.WPR" "$$build/demo/demo/demo.WDB" "$$root/demo/" && rm -f "$$root"/screens/*.png && \
	  (cd "$$root" && "$$build/app/wclient" --display=headless --script "$(CURDIR)/demo/tour.txt" demo) && \
	  echo "wclient: no display; the demo's screens are in $$root/screens/"; \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# The recognition confidence on words no test uses, fitted on one half of
# them and reported on the other (minutes; three processes).
recognition-figures: configure
	@cmake --build $(BUILD) -j $(JOBS) --target recognition_figures
	@$(BUILD)/bench/recognition_figures --workers 3

# Only the fuzz targets are built: the demo project's tools would run under
# LeakSanitizer at build time, which stops at leaks inside fontconfig.
fuzz:
	@bash scripts/install-deps fuzz
	@cmake -S . -B build-fuzz -G Ninja -DWC_FUZZ=ON -DWC_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/. Leaks inside the font and GLib libraries (caches they keep
# for the life of the process) are suppressed; ours are reported.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps
	@if [ ! -f build-asan/build.ninja ]; then cmake -S . -B build-asan -G Ninja \
	  -DWC_SANITIZE=address,undefined -DWC_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	@$(SANITIZER_ENV) cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900

# Every suite with threads of its own under ThreadSanitizer, built in
# build-tsan/; not part of `make test`: the user-interface thread's helpers,
# sounds and helper programs (platform), the compressing writer
# (foundation), the key derivation ahead (data), the interpreter lock's
# workers (interpreter), the start's threads (shell), the step and
# notification threads (forms), the table's fill thread (controls), the
# keep-alive, the server links and the peers the tests start (comms,
# security, sync), the printers' channels (printing), the device drivers'
# threads (devices), the serial and network feeders (navigation), the
# project locks and launched programs (system), the speech engines' library
# threads (speech, speechlibs, app) and the actions that wait on all of
# them (actions). Left out: layers (no threads) and the sweep, whose
# children run under an address-space limit that the sanitizer's shadow
# memory cannot live in; the actions suite runs the same routines.
# TSAN_SUITES picks suites, TSAN_TESTS narrows each run by a GoogleTest
# filter. The run stops at the first suite with a report.
TSAN_SUITES ?= platform foundation data interpreter shell forms controls comms security sync printing devices \
  navigation system speech speechlibs actions app
TSAN_TESTS ?= *
TSAN_ENV := TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp"
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DWC_SANITIZE=thread -DWC_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build build-tsan -j $(JOBS) $(foreach suite,$(TSAN_SUITES),--target $(suite)_tests)
	@for suite in $(TSAN_SUITES); do \
	  echo "== $$suite"; \
	  $(TSAN_ENV) build-tsan/tests/$$suite/$${suite}_tests --gtest_brief=1 --gtest_filter='$(TSAN_TESTS)' || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-fuzz build-asan build-tsan
