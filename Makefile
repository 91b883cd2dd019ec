# Ledeboard: build, test and run. Every target installs what is missing first.

PACKAGES := cmake ninja-build g++ make pkg-config \
	qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls \
	qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates \
	qml6-module-qtqml-workerscript qml6-module-qt5compat-graphicaleffects \
	libsqlite3-dev libicu-dev nlohmann-json3-dev libxcb1-dev libxcb-keysyms1-dev \
	sqlite3 xvfb xauth xdotool jwm x11-utils imagemagick libgl1-mesa-dri dbus-daemon \
	fonts-quicksand fonts-materialdesignicons-webfont locales xdg-utils \
	dpkg-dev file help2man man-db lintian appstream desktop-file-utils bash-completion zsh fish \
	clang libclang-rt-14-dev

# The locales the tests write dates in.
LOCALES := en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
BUILD := build
JOBS ?= $(shell nproc)
# How long `make fuzz` runs each fuzz target; `make test` runs each for 20 seconds.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := fuzz_story_rules fuzz_story_template fuzz_callback_url fuzz_hotkey_json

.PHONY: all deps configure build test asan fuzz-build fuzz-smoke fuzz bench run demo screenshots \
	package clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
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

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# Every test, then every test again under AddressSanitizer and UBSan, then a short fuzz run.
test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) asan
	$(MAKE) fuzz-smoke

asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets, built with clang.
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

run: build
	$(BUILD)/bin/ledeboard

# On a desktop: the tray application on the sample library. Without a display: the same under
# Xvfb with a tray host, a picture of the popover in build/demo/popover.png and the stories listed.
demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/bin/ledeboard --demo; \
	else \
		xvfb-run -a -s "-screen 0 1280x800x24" scripts/headless-demo $(BUILD); \
	fi

package: build
	cd $(BUILD) && cpack
	@ls $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) build-asan build-fuzz
