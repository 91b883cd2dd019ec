# Ledeboard: build, test and run. Every target installs what is missing first.

# The Debian packages each kind of work needs. Building and running (and the headless demo;
# dpkg-dev gives the hardening flags):
BUILD_PACKAGES := cmake ninja-build g++ make pkg-config dpkg-dev \
	qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls \
	qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates \
	qml6-module-qtqml-workerscript qml6-module-qt5compat-graphicaleffects \
	libsqlite3-dev libicu-dev nlohmann-json3-dev libxcb1-dev libxcb-keysyms1-dev \
	xvfb xauth xdotool jwm imagemagick libgl1-mesa-dri \
	fonts-quicksand fonts-materialdesignicons-webfont xdg-utils
# The tests and the screenshots, on top of those:
TEST_PACKAGES := sqlite3 x11-utils dbus-daemon locales bash-completion zsh fish
# The Debian package and its checks:
PACKAGE_PACKAGES := file help2man man-db lintian appstream desktop-file-utils
# The fuzz targets (clang and its fuzzer and sanitizer runtimes):
FUZZ_PACKAGES := clang libclang-rt-14-dev

# The locales the tests write dates in.
LOCALES := en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8

ALL_PACKAGES := $(BUILD_PACKAGES) $(TEST_PACKAGES) $(PACKAGE_PACKAGES) $(FUZZ_PACKAGES)

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
BUILD := build
JOBS ?= $(shell nproc)
# How long `make fuzz` runs each fuzz target; `make test` runs each for 20 seconds.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := fuzz_story_rules fuzz_story_template fuzz_callback_url fuzz_hotkey_json

.PHONY: help all deps deps-build configure build programs programs-check test asan clang fuzz-build fuzz-smoke fuzz \
	bench run demo screenshots package clean

all: build

help:
	@echo "make demo         build the programs, start Ledeboard on a sample library (headless: a picture)"
	@echo "make test         build everything, run every test, again under ASan and UBSan, then fuzz"
	@echo "make programs-check  build the programs as make demo does, in build-programs/"
	@echo "make run          build the programs and start Ledeboard on your own Bear library"
	@echo "make programs     build only the programs: build/bin/ledeboard and its tray program"
	@echo "make build        build the programs, the tests and the benchmarks in build/"
	@echo "make asan         build and run the tests under AddressSanitizer and UBSan in build-asan/"
	@echo "make clang        build everything with clang (its warnings are errors too) and run the tests"
	@echo "make fuzz-smoke   build the fuzz targets with clang and run each for 20 seconds"
	@echo "make fuzz         run each fuzz target for FUZZ_SECONDS (300 by default)"
	@echo "make bench        the benchmarks"
	@echo "make screenshots  render every view to build/screens/"
	@echo "make package      the Debian package in build/package/"
	@echo "make deps         install every Debian package any target needs (make deps-build: only the build's)"
	@echo "make clean        remove build/, build-programs/, build-asan/, build-clang/ and build-fuzz/"

# install-missing PACKAGES...: installs those of the packages that are not installed yet.
define install-missing
	@missing=$$(for p in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-build:
	$(call install-missing,$(BUILD_PACKAGES))

deps:
	$(call install-missing,$(ALL_PACKAGES))
	@missing=$$(for l in $(LOCALES); do \
		locale -a 2>/dev/null | grep -qix "$$(echo $$l | sed 's/UTF-8/utf8/')" || echo $$l; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Generating locales:" $$missing; \
		for l in $$missing; do \
			$(SUDO) sed -i "s/^# *\($$l UTF-8\)/\1/" /etc/locale.gen; \
			grep -q "^$$l UTF-8" /etc/locale.gen || echo "$$l UTF-8" | $(SUDO) tee -a /etc/locale.gen >/dev/null; \
		done; \
		$(SUDO) locale-gen >/dev/null; \
	fi

# build/ holds the tests once any target needed them; a build of the programs alone leaves them
# out and, when build/ was configured with the tests, builds only the programs' targets.
configure: deps
	@grep -qs '^LEDEBOARD_BUILD_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt && \
		grep -qs '^LEDEBOARD_WERROR:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

programs: deps-build
	@[ -f $(BUILD)/build.ninja ] || cmake --preset programs
	cmake --build $(BUILD) -j $(JOBS) --target ledeboard ledeboard-tray

# Every test, the programs built as make demo builds them, every test again under
# AddressSanitizer and UBSan, then a short fuzz run.
test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) programs-check
	$(MAKE) asan
	$(MAKE) fuzz-smoke

# The programs as make demo builds them (each library's files compiled together as one, in
# build-programs/), warnings as errors: a change that breaks that build shows here.
programs-check: deps-build
	@[ -f build-programs/build.ninja ] || cmake --preset programs -B build-programs -DLEDEBOARD_WERROR=ON
	cmake --build build-programs -j $(JOBS) --target ledeboard ledeboard-tray

asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets, built with clang.
clang: deps
	@[ -f build-clang/build.ninja ] || cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

fuzz-build: deps
	@[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz-smoke: fuzz-build
	ctest --preset fuzz -j $(JOBS)

# Each target for FUZZ_SECONDS from the committed seeds and what earlier runs found; an input
# that breaks a property is kept as build-fuzz/<target>-crash-*.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
		echo "$$t: $(FUZZ_SECONDS) s"; \
		build-fuzz/bin/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=build-fuzz/$$t- build-fuzz/fuzz/corpus/$$t fuzz/corpus/$$t \
			> build-fuzz/$$t.log 2>&1 || { tail -n 60 build-fuzz/$$t.log; exit 1; }; \
		grep -E 'number_of_executed_units|new_units_added' build-fuzz/$$t.log; \
	done

bench: build
	$(BUILD)/bin/ledeboard-bench

screenshots: build
	rm -rf $(BUILD)/screens && mkdir -p $(BUILD)/screens
	xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb \
		$(BUILD)/bin/ledeboard-screenshots $(BUILD)/screens
	@ls $(BUILD)/screens

run: programs
	$(BUILD)/bin/ledeboard

# On a desktop: the tray application on the sample library. Without a display: the same under
# Xvfb with a tray host, a picture of the popover in build/demo/popover.png and the stories listed.
demo: programs
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/bin/ledeboard --demo; \
	else \
		xvfb-run -a -s "-screen 0 1280x800x24" scripts/headless-demo $(BUILD); \
	fi

package: build
	cd $(BUILD) && cpack
	@ls $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) build-programs build-asan build-clang build-fuzz
