# The two commands of the Quick start, and a few more for developers.
#   make run    install what is missing, build the client and the demo, open it
#   make test   install what is missing, build everything, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench fuzz tsan clean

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
RUN_ROOT := $(abspath $(if $(WCLIENT_ROOT),$(WCLIENT_ROOT),device))
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wclient build_project demo_project
	@mkdir -p "$(RUN_ROOT)/demo" "$(RUN_ROOT)/screens"
	@cp -u $(DEMO)/demo.WPR $(DEMO)/demo.WDB $(DEMO)/*.png "$(RUN_ROOT)/demo/"
	@export WCLIENT_ROOT="$(RUN_ROOT)"; \
	if [ -n "$(ARGS)" ]; then \
	  $(BUILD)/app/wclient $(ARGS); \
	elif [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/app/wclient demo; \
	else \
	  cp $(DEMO)/demo.WPR $(DEMO)/demo.WDB "$(RUN_ROOT)/demo/" && rm -f "$(RUN_ROOT)"/screens/*.png && \
	  (cd "$(RUN_ROOT)" && $(abspath $(BUILD))/app/wclient --display=headless \
	     --script $(CURDIR)/demo/tour.txt demo) && \
	  echo "wclient: no display; the demo's screens are in $(RUN_ROOT)/screens/"; \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Only the fuzz targets are built: the demo project's tools would run under
# LeakSanitizer at build time, which stops at leaks inside fontconfig.
fuzz:
	@bash scripts/install-deps fuzz
	@cmake -S . -B build-fuzz -G Ninja -DWC_FUZZ=ON -DWC_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The control tests (the table's fill thread among them) under
# ThreadSanitizer, built in build-tsan/; not part of `make test`.
# TSAN_TESTS narrows the run by a GoogleTest filter.
TSAN_TESTS ?= *
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DWC_TSAN=ON -DWC_BENCH=OFF
	@cmake --build build-tsan -j $(JOBS) --target controls_tests
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
	  build-tsan/tests/controls/controls_tests --gtest_filter='$(TSAN_TESTS)'

clean:
	rm -rf $(BUILD) build-fuzz build-tsan
