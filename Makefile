# The two commands of the Quick start, and a few more for developers.
#   make run    install what is missing, build, open the demo project
#   make test   install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo project is laid into the device root (a newer build replaces it)
# and opened; without a display its tour runs headless and leaves pictures.
DEMO := $(BUILD)/demo/demo
run: build
	@mkdir -p device/demo device/screens
	@cp -u $(DEMO)/demo.WPR $(DEMO)/demo.WDB $(DEMO)/*.png device/demo/
	@if [ -n "$(ARGS)" ]; then \
	  $(BUILD)/app/wclient $(ARGS); \
	elif [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/app/wclient demo; \
	else \
	  cp $(DEMO)/demo.WPR $(DEMO)/demo.WDB device/demo/ && rm -f device/screens/*.png && \
	  $(BUILD)/app/wclient --display=headless --script demo/tour.txt demo && \
	  echo "wclient: no display; the demo's screens are in device/screens/"; \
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

clean:
	rm -rf $(BUILD) build-fuzz
