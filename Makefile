# Front door. `make run` builds and starts the program; `make test` builds
# and runs every test. Both install the Debian packages they need first.

# The package of the dialog's face, named once, in CMakeLists.txt. The tests'
# font sets (tests/CMakeLists.txt) take DejaVu as the face of a system
# without it, and fonts-liberation as an older release of that face.
FONT_PACKAGE := $(shell sed -n 's/^set[(]VFO_FONT_PACKAGE \([^ ]*\)[)]$$/\1/p' CMakeLists.txt)
$(if $(FONT_PACKAGE),,$(error CMakeLists.txt names no VFO_FONT_PACKAGE))

# qt6-svg-dev and help2man: the build draws the icons from their SVG and
# makes the man pages from --help. The package needs dpkg-shlibdeps and file.
# qt6-httpserver-dev and qt6-websockets-dev: the web page's server (web/);
# libqrencode-dev: the QR code of its link the window shows.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libfontconfig-dev \
                  $(FONT_PACKAGE) qt6-svg-dev help2man qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
PACKAGE_PACKAGES := $(BUILD_PACKAGES) dpkg-dev file
# systemd and man-db: systemd-analyze verifies the service units, and finds
# the manual page they name. chromium, chromium-driver and python3-selenium:
# the web page in a real browser; iproute2: the network namespace its key
# test makes for itself; zbar-tools: zbarimg reads the QR code back.
TEST_PACKAGES  := $(PACKAGE_PACKAGES) libgtest-dev googletest libbenchmark-dev fonts-dejavu-core fonts-liberation \
                  lintian desktop-file-utils appstream libhamlib-utils libhamlib-dev systemd man-db \
                  chromium chromium-driver python3-selenium iproute2 zbar-tools
TIDY_PACKAGES  := $(TEST_PACKAGES) clang-tidy
# valgrind: bench/phases counts each phase's instructions with callgrind.
BENCH_PACKAGES := $(TEST_PACKAGES) valgrind
# make screenshot: an X server of its own, a window manager, the grab (xwd,
# xwininfo, xprop) and its conversion to PNG, all for the window only; the
# web page in headless Chromium under Selenium, in the tests' font set.
SCREENSHOT_PACKAGES := $(BUILD_PACKAGES) xvfb openbox x11-apps x11-utils netpbm \
                       chromium chromium-driver python3-selenium fonts-dejavu-core
FUZZ_PACKAGES  := $(BUILD_PACKAGES) clang libclang-rt-14-dev
# Windows, cross-built: the MinGW-w64 compiler, the host's Qt tools (moc, rcc,
# uic; the host build draws the icon), Ninja and NSIS; its tests run under Wine
# on an Xvfb of their own, with googletest built from Debian's sources.
WINDOWS_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-x86-64-posix qt6-base-dev-tools ninja-build nsis
WINDOWS_TEST_PACKAGES := $(WINDOWS_PACKAGES) googletest libgtest-dev wine64 wine xvfb
# arm64 (a Raspberry Pi on Raspberry Pi OS 64-bit), cross-built with Debian's
# cross compiler and Debian's arm64 libraries beside the host's (multiarch,
# which may upgrade host packages to the arm64 ones' versions); the host's Qt
# tools (moc, rcc, uic) and the host build's icon renderer. The suite runs
# under qemu's user-mode emulation, Hamlib's arm64 library linked into it and
# googletest built from Debian's sources.
ARM64_PACKAGES := $(PACKAGE_PACKAGES) crossbuild-essential-arm64 qt6-base-dev-tools \
                  qt6-base-dev:arm64 qt6-serialport-dev:arm64 qt6-httpserver-dev:arm64 qt6-websockets-dev:arm64 \
                  libgl-dev:arm64 libfontconfig-dev:arm64 libqrencode-dev:arm64
ARM64_TEST_PACKAGES := $(ARM64_PACKAGES) $(TEST_PACKAGES) googletest libhamlib-dev:arm64
# make qt-mingw: Debian's Qt sources (dpkg-source), qtserialport's by git,
# and the archive packed with xz.
QT_MINGW_PACKAGES := $(WINDOWS_PACKAGES) dpkg-dev git ca-certificates xz-utils

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF
RELEASE := build/release
TESTING := build/test
SANITIZED := build/sanitize
BENCH   := build/bench
FUZZ    := build/fuzz
PACKAGE := build/package
FUZZ_SECONDS ?= 60
WINDOWS := build/windows
WINDOWS_HOST := $(WINDOWS)/host
WINDOWS_RELEASE := $(WINDOWS)/release
WINDOWS_TEST := $(WINDOWS)/test
ARM64 := build/arm64
ARM64_HOST := $(ARM64)/host
ARM64_PACKAGE := $(ARM64)/package
ARM64_TEST := $(ARM64)/test
ARM64_QEMU := $(CURDIR)/$(ARM64)/qemu/usr/bin/qemu-aarch64
# The Qt for MinGW: an archive unpacked into the build tree, by default the
# one beside the project, else the one `make qt-mingw` builds from sources;
# or (QT_MINGW_PREFIX) any Qt 6.4 or later built for MinGW-w64.
QT_MINGW_NAME := qt6-mingw-6.4.2-x86_64-w64-mingw32.tar.xz
QT_MINGW_BUILD := build/qt-mingw
QT_MINGW_ARCHIVE ?= $(firstword $(wildcard ../shared/windows/$(QT_MINGW_NAME)) $(QT_MINGW_BUILD)/$(QT_MINGW_NAME))
QT_MINGW_UNPACKED := $(WINDOWS)/qt6-mingw
QT_MINGW_PREFIX ?= $(QT_MINGW_UNPACKED)

.PHONY: all run demo screenshot screenshot-deps test test-sanitize tidy bench fuzz build deps test-deps bench-deps \
        fuzz-deps package-deps install package clean \
        package-arm64 test-arm64 arm64-deps arm64-test-deps arm64-qemu \
        windows test-windows windows-deps windows-test-deps windows-qt qt-mingw qt-mingw-deps

all: build

deps:
	@tools/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@tools/ensure-packages $(TEST_PACKAGES)

tidy-deps:
	@tools/ensure-packages $(TIDY_PACKAGES)

bench-deps:
	@tools/ensure-packages $(BENCH_PACKAGES)

screenshot-deps:
	@tools/ensure-packages $(SCREENSHOT_PACKAGES)

fuzz-deps:
	@tools/ensure-packages $(FUZZ_PACKAGES)

package-deps:
	@tools/ensure-packages $(PACKAGE_PACKAGES)

arm64-deps:
	@tools/arm64 deps $(ARM64_PACKAGES)

arm64-test-deps:
	@tools/arm64 deps $(ARM64_TEST_PACKAGES)

# qemu-aarch64 from bookworm-backports, unpacked into the build tree.
arm64-qemu:
	@tools/arm64 qemu $(ARM64)/qemu >/dev/null

windows-deps:
	@tools/ensure-packages $(WINDOWS_PACKAGES)

windows-test-deps:
	@tools/ensure-packages $(WINDOWS_TEST_PACKAGES)

qt-mingw-deps:
	@tools/ensure-packages $(QT_MINGW_PACKAGES)

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/app/vfocontrol

# The program against the VFO simulator, no hardware needed.
demo: build
	tools/demo $(RELEASE)

# The front page's pictures, against the simulator: doc/vfocontrol.png, the
# program on its own X server, its window grabbed; doc/web-page.png, the page
# it serves as a phone shows it, in headless Chromium.
screenshot: screenshot-deps build
	tools/screenshot $(RELEASE) doc/vfocontrol.png
	tools/screenshot-page $(RELEASE) doc/web-page.png

test: test-deps
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFO_WERROR=$(WERROR) -DVFO_BUILD_BENCH=ON
	cmake --build $(TESTING) -j $(JOBS)
	ctest --test-dir $(TESTING) --output-on-failure -j $(JOBS)

# The whole suite once more under AddressSanitizer (leak checks included) and
# UndefinedBehaviorSanitizer: any report fails the test that caused it.
test-sanitize: test-deps
	cmake -S . -B $(SANITIZED) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFO_WERROR=$(WERROR) -DVFO_BUILD_BENCH=OFF \
	  -DVFO_SANITIZE=address,undefined
	cmake --build $(SANITIZED) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZED) --output-on-failure -j $(JOBS)

# clang-tidy with the checks in .clang-tidy over every source of ours; any
# finding fails. It reads the test tree's compile commands.
TIDY_SOURCES := $(CURDIR)/(app|dialog|framework|vfo|archive|remote|web|res|sim|tests|bench|fuzz)/.*\.cpp$$
tidy: tidy-deps
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFO_WERROR=$(WERROR) -DVFO_BUILD_BENCH=ON
	cmake --build $(TESTING) -j $(JOBS)
	run-clang-tidy -p $(TESTING) -j $(JOBS) -quiet '$(TIDY_SOURCES)'

# Figures and ratios against baselines run beside them; fails when a headline
# figure misses its target (bench/run). Not part of CI: timings on shared
# machines are noisy.
bench: bench-deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	bench/run $(BENCH)

# Every outside-input parser under libFuzzer, FUZZ_SECONDS each.
fuzz: fuzz-deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF -DVFO_BUILD_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)
	fuzz/run $(FUZZ) $(FUZZ_SECONDS)

install: build
	cmake --install $(RELEASE) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, built as a distribution builds: Debian's compiler and
# linker flags with every hardening option. The .deb lands in $(PACKAGE)/package.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: package-deps
	cmake -S . -B $(PACKAGE) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE) -j $(JOBS)
	cd $(PACKAGE) && cpack

# arm64: build/arm64/package/package/vfocontrol_<version>_arm64.deb, built as
# `make package` builds its own, with Debian's arm64 flags. The emulator runs
# the programs for their man pages; the host tree draws the icons.
# $(1): the build tree, $(2): more CMake options.
define arm64_build
	cmake -S . -B $(ARM64_HOST) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF
	cmake --build $(ARM64_HOST) -j $(JOBS) --target render-icon
	cmake -S . -B $(1) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/packaging/arm64/aarch64-linux-gnu.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(ARM64_QEMU) -DVFO_HOST_RENDER_ICON=$(CURDIR)/$(ARM64_HOST)/res/render-icon \
	  -DVFO_BUILD_BENCH=OFF $(2)
	cmake --build $(1) -j $(JOBS)
endef

package-arm64: arm64-deps arm64-qemu
	$(call arm64_build,$(ARM64_PACKAGE),-DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(DEB_HOST_ARCH=arm64 $(DEB_FLAGS) CPPFLAGS) $$(DEB_HOST_ARCH=arm64 $(DEB_FLAGS) CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(DEB_HOST_ARCH=arm64 $(DEB_FLAGS) LDFLAGS)")
	cd $(ARM64_PACKAGE) && cpack

# The suite cross-built and run under the emulator, the arm64 package built and
# checked among it. For the run (and only for it) the kernel starts arm64
# programs through that qemu (binfmt_misc), so the tests' own child processes
# run too.
test-arm64: arm64-test-deps arm64-qemu
	$(call arm64_build,$(ARM64_TEST),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFO_WERROR=$(WERROR))
	tools/arm64 run $(ARM64_QEMU) ctest --test-dir $(ARM64_TEST) --output-on-failure -j $(JOBS)

# Windows: vfocontrol.exe cross-built with MinGW-w64, and from it
# $(WINDOWS)/vfocontrol-<version>-win64-setup.exe (NSIS) and a zip of the same
# folder. The host build first draws the icon the .exe carries.
# The archive unpacked, again when it has changed; a Qt of one's own is only looked for.
windows-qt:
ifeq ($(QT_MINGW_PREFIX),$(QT_MINGW_UNPACKED))
	@tools/unpack-qt-mingw $(QT_MINGW_ARCHIVE) $(QT_MINGW_UNPACKED)
else
	@test -f $(QT_MINGW_PREFIX)/lib/cmake/Qt6/qt.toolchain.cmake || \
	  { echo "QT_MINGW_PREFIX=$(QT_MINGW_PREFIX) holds no Qt for MinGW (lib/cmake/Qt6/qt.toolchain.cmake)" >&2; exit 1; }
endif

# The Qt for MinGW built from its sources (tools/build-qt-mingw), into
# $(QT_MINGW_BUILD)/$(QT_MINGW_NAME), where the Windows targets find it.
qt-mingw: qt-mingw-deps
	tools/build-qt-mingw --jobs $(JOBS) $(QT_MINGW_BUILD)

# $(1): the build tree, $(2): more CMake options, $(3): more targets of the host tree,
# $(4): more targets of the Windows tree.
define windows_build
	cmake -S . -B $(WINDOWS_HOST) -DCMAKE_BUILD_TYPE=Release -DVFO_BUILD_TESTS=OFF -DVFO_BUILD_BENCH=OFF \
	  -DVFO_BUILD_WINDOWS_CHECKS=$(if $(3),ON,OFF)
	cmake --build $(WINDOWS_HOST) -j $(JOBS) --target render-icon $(3)
	cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVFO_WERROR=$(WERROR) -DVFO_BUILD_BENCH=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath $(QT_MINGW_PREFIX))/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/packaging/windows/mingw64.cmake \
	  -DVFO_HOST_RENDER_ICON=$(CURDIR)/$(WINDOWS_HOST)/res/render-icon $(2)
	cmake --build $(1) -j $(JOBS)
	cmake --build $(1) -j $(JOBS) --target installer $(4)
endef

windows: windows-deps windows-qt
	$(call windows_build,$(WINDOWS_RELEASE),-DVFO_BUILD_TESTS=OFF -DVFO_PACKAGE_OUTPUT=$(CURDIR)/$(WINDOWS))

# The suite built for Windows, run under Wine (the build tree's own prefix) on
# an Xvfb of its own, and the installer checked from the Linux side: a silent
# install into a second prefix, the installed program on a pty as COM1.
test-windows: windows-test-deps windows-qt
	$(call windows_build,$(WINDOWS_TEST),-DVFO_HOST_WINDOWS_CHECKS=$(CURDIR)/$(WINDOWS_HOST)/tests/windows/windows_package_tests,windows_package_tests,installer-next)
	VFO_WINE_DPIS="120 144" tools/windows-session $(WINDOWS_TEST)/wineprefix ctest --test-dir $(WINDOWS_TEST) --output-on-failure -j $(JOBS)

clean:
	rm -rf build
