# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: `make run` and `make test` set up a fresh Debian 12 or 13
# machine, build, and run the program or every test.

BUILD ?= build
SANITIZE_BUILD ?= $(BUILD)-sanitize
WINDOWS_BUILD ?= build-windows
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# The whole suite runs one test more than there are processors: the Debian
# 13 leg holds a place from start to end, mostly waiting for test desktops,
# whose number tests/e2e/desktops.py keeps to what the processors carry;
# the builds inside tests run niced.
TEST_JOBS ?= $(shell expr $(JOBS) + 1)
# CI builds with warnings as errors.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
# ON builds with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE ?= OFF
# The build time every tool records is the time of the last commit, so that a
# build depends on the source alone (reproducible builds).
export SOURCE_DATE_EPOCH ?= $(shell git -C $(CURDIR) log -1 --format=%ct 2>/dev/null)

.PHONY: all setup configure build check test run package windows format clean

all: build

# What tools/setup installs before anything is configured: building and
# running need the base packages alone; the whole suite also its test tools
# and the Windows build's, installed first so that configuring finds them.
# (A goal's value reaches the setup it depends on.)
SETUP_FLAGS ?=
test: SETUP_FLAGS = --test --windows
package: SETUP_FLAGS = --test

setup:
	@tools/setup $(SETUP_FLAGS)

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTIRVALO_WERROR=$(WERROR) \
		-DTIRVALO_SANITIZE=$(SANITIZE) -DTIRVALO_DEVELOPER_TESTS=ON \
		-DTIRVALO_WINDOWS_BUILD_DIR=$(abspath $(WINDOWS_BUILD))

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

# The quick loop: unit, offscreen and build checks, in seconds; no Windows
# build, no sanitizer build, no display.
check: build
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS) -L quick

# The whole suite (the Windows build under Wine among it), then again built
# with AddressSanitizer and UndefinedBehaviorSanitizer. The table of
# suppressions matched is not a finding: tests read standard error.
test: build windows
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(TEST_JOBS)
	nice -n 10 $(MAKE) --no-print-directory build BUILD=$(SANITIZE_BUILD) SANITIZE=ON
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
		ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --parallel $(JOBS)

# The Debian package, in the build tree. CPack gives the folders and the
# archive members it makes the modes the umask allows; 022 makes them the
# same on every machine.
package: build
	cd $(BUILD) && umask 022 && cpack -G DEB

# tirvalo.exe and its installer, in $(WINDOWS_BUILD)/out. The first run on a
# machine builds Qt for Windows from Debian's source, into ~/.cache/tirvalo.
windows:
	@tools/setup --windows
	WERROR=$(WERROR) JOBS=$(JOBS) tools/windows/build $(WINDOWS_BUILD)

run: build
	$(BUILD)/app/tirvalo

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
