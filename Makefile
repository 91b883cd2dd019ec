# Ledeboard: build, test and run. Every target installs what is missing first.

PACKAGES := cmake ninja-build g++ make pkg-config \
	qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls \
	qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates \
	qml6-module-qtqml-workerscript qml6-module-qt5compat-graphicaleffects \
	libsqlite3-dev libicu-dev nlohmann-json3-dev libxcb1-dev libxcb-keysyms1-dev \
	sqlite3 xvfb xauth xdotool jwm x11-utils imagemagick libgl1-mesa-dri dbus-daemon \
	fonts-quicksand fonts-materialdesignicons-webfont locales xdg-utils \
	dpkg-dev file help2man lintian appstream desktop-file-utils bash-completion zsh fish

# The locales the tests write dates in.
LOCALES := en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test asan bench run demo screenshots package clean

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

test: build
	ctest --preset default -j $(JOBS)

asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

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
	rm -rf $(BUILD) build-asan
