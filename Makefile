# Front door: make deps, make run, make test; make help lists every command.
SHELL := /bin/bash
PREFIX ?= /usr/local
DESTDIR ?=
ARGS ?= /s
SOAK_FRAMES ?= 10000
LONG_SOAK_FRAMES ?= 60000
JOBS ?= $(shell nproc)
LSAN := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: help deps package-deps dsc build native linux win32 win64 test test-fresh scripts unit gl counts fuzz resources wine hack wayland wayland13 package installer reproducible run run-linux install uninstall deb msi bench soak format clean

# One line a command, as the README's "Build, run, test" block has them.
define HELP
make help         # this list
make deps         # install what the project needs from Debian's packages (as root or with sudo)
make build        # make deps, then every build: native, linux, win32, win64, the .msi (under build/)
make run          # build, then show the saver full screen under Wine (make run ARGS=/c: the settings)
make run-linux    # build, then show the Linux hack in a window of its own (LINUX_ARGS=--fps)
make test         # build everything and run every test: the layers below, in this order
make test-fresh   # make test of the committed HEAD in a fresh Debian 12 root (root or sudo)
make scripts      # the layers alone, after make build: the project's own scripts over fixtures
make unit         # native unit tests of the pure logic, under AddressSanitizer and UBSan
make gl           # native tests against a real Mesa context under xvfb-run, whole frames among them
make counts       # instructions a frame (callgrind), each within 1 % of its goal
make fuzz         # a short libFuzzer run of the command-line grammar
make resources    # each .scr's kind, imports, pictures, dialog, versions and copyright line
make wine         # both .scr end to end under Wine on Xvfb, each in fresh prefixes under build/
make hack         # the Linux hack under a real xscreensaver daemon, in windows, its refusals
make wayland      # gyrolith-wayland under a headless sway: pictures, scales, input, idle line, outputs
make package      # both .deb and the .dsc under lintian, their files, licences, changelog, make install
make wayland13    # the wayland layer on Debian 13's sway 1.10 and labwc 0.8, and the lock, as packaged (root)
make installer    # both .msi's checks, and their life cycle under Wine on a fresh prefix each
make native       # the native build: tests, tools (build/native)
make linux        # the hack as shipped: optimised, hardened (build/linux/gyrolith)
make win32        # the 32-bit .scr, its test programs (build/win32)
make win64        # the 64-bit .scr, its test programs (build/win64)
make package-deps # only what make dsc and make deb need: debian/control's build dependencies
make dsc          # build/dsc/gyrolith_<version>.dsc, the source package, which builds offline
make deb          # build/gyrolith_<version>_amd64.deb (XScreenSaver, MATE), gyrolith-wayland_... (Wayland)
make msi          # build/gyrolith-<version>-x64.msi and -x86.msi, the Windows Installer packages
make install      # after make linux: the programs, settings, licences under PREFIX; PAM's file in /etc/pam.d
make uninstall    # remove what make install put in place (the same PREFIX and DESTDIR)
make reproducible # the .dsc, both .deb, .scr and .msi from two fresh clones of HEAD, byte for byte
make bench        # instructions a frame, wall time, memory, pace, peers (bench/RESULTS.md), then a soak
make soak         # the long soak alone: LONG_SOAK_FRAMES frames (60,000 unless set)
make format       # clang-format over every C and C++ file
make clean        # remove the four builds (not build/deps, the packages or the Wine prefixes)
endef
export HELP

help:
	@echo "$$HELP"

deps:
	@bash scripts/deps.sh
	@bash scripts/fetch_sources.sh
	@bash scripts/debian13_root.sh

build: deps native linux win32 win64 msi

native:
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j$(JOBS)

# The XScreenSaver hack as shipped: optimised, no sanitizers.
linux:
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux -j$(JOBS)

win32:
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j$(JOBS)

win64:
	@cmake --preset win64 >/dev/null
	@cmake --build --preset win64 -j$(JOBS)

test: build scripts unit gl counts fuzz resources wine hack wayland package wayland13 installer

# make test of the committed HEAD in a fresh Debian 12 root, as CI runs it.
test-fresh:
	@bash scripts/test_fresh.sh

# The project's own scripts, and the bench's readers (not the bench: make bench).
scripts:
	PYTHONDONTWRITEBYTECODE=1 python3 -m unittest discover -s tests/scripts -p 'test_*.py'
	PYTHONDONTWRITEBYTECODE=1 python3 -m unittest discover -s bench -p 'test_*.py'

unit:
	$(LSAN) ./build/native/unit_tests

gl:
	$(LSAN) $(XVFB) ./build/native/gl_tests

# The frame's cost: callgrind counts of a few frames, each within 1 % of its goal.
counts:
	@bash tests/counts/run.sh

fuzz:
	@bash tests/fuzz/run.sh

resources:
	python3 tests/resources/check_binary.py build/win32/gyrolith.scr
	python3 tests/resources/check_resources.py build/win32/gyrolith.scr
	python3 tests/resources/check_binary.py build/win64/gyrolith.scr
	python3 tests/resources/check_resources.py build/win64/gyrolith.scr

wine:
	@bash tests/wine/run.sh

hack:
	@bash tests/linux/run.sh

wayland:
	@bash tests/wayland/run.sh

wayland13:
	@bash tests/wayland/debian13.sh

# The .deb as lintian sees it, the licence notices, make install's part in it.
package: deps linux
	cd tests/package && PYTHONDONTWRITEBYTECODE=1 python3 -m unittest -v test_package </dev/null

# The .deb and both .scr built in two fresh clones of HEAD, compared byte for byte (minutes).
reproducible: deps
	@bash scripts/reproducible.sh

run: build
	@bash scripts/run.sh $(ARGS)

run-linux: deps linux
	@bash scripts/run_linux.sh $(LINUX_ARGS)

# What make install puts in place, under $(DESTDIR)$(PREFIX); make uninstall removes these
# files, then those of their folders that are left empty (never PREFIX's own bin, libexec,
# share or man).
INSTALLED_FILES := libexec/xscreensaver/gyrolith share/xscreensaver/config/gyrolith.xml \
	share/man/man6/gyrolith.6x share/applications/screensavers/gyrolith.desktop \
	bin/gyrolith-wayland share/man/man1/gyrolith-wayland.1 \
	share/doc/gyrolith/LICENSE share/doc/gyrolith/LICENSE.freeglut share/doc/gyrolith/LICENSE.wayland
INSTALLED_FOLDERS := share/doc/gyrolith share/xscreensaver/config share/xscreensaver \
	share/applications/screensavers \
	libexec/xscreensaver

# The lock's PAM service, where PAM reads it whatever PREFIX (hosts/wayland/wayland.cmake).
PAM_SERVICE := /etc/pam.d/gyrolith-wayland

# Where Debian's xscreensaver looks for hacks and their settings descriptions: the build's own
# install rules (hosts/x11/x11.cmake), which the .deb takes too.
install:
	@test -x build/linux/gyrolith || { echo "install: build/linux/gyrolith is missing; run make linux" >&2; exit 1; }
	DESTDIR=$(DESTDIR) cmake --install build/linux --prefix $(PREFIX)

uninstall:
	rm -f $(addprefix $(DESTDIR)$(PREFIX)/,$(INSTALLED_FILES))
	@if [ -z "$(DESTDIR)" ] && dpkg-query -S $(PAM_SERVICE) >/dev/null 2>&1; then \
	  echo "uninstall: $(PAM_SERVICE) is the package gyrolith-wayland's: left in place"; \
	else rm -f $(DESTDIR)$(PAM_SERVICE); fi
	@for folder in $(addprefix $(DESTDIR)$(PREFIX)/,$(INSTALLED_FOLDERS)); do \
	  if [ -d "$$folder" ]; then rmdir --ignore-fail-on-non-empty "$$folder"; fi; \
	done

# What the packages need and no more: their build dependencies (debian/control) and the two
# sources they take files from; make deps installs all of it too.
package-deps:
	@bash scripts/deps.sh --package
	@bash scripts/fetch_sources.sh

dsc: package-deps
	@bash scripts/make_dsc.sh

deb: package-deps
	@bash scripts/make_deb.sh

# build/gyrolith-<version>-x64.msi and -x86.msi, the Windows Installer packages.
msi: deps win32 win64
	@bash scripts/make_msi.sh

# Both packages' checks, and their life cycle under Wine on a fresh prefix of each bitness.
installer: msi
	@bash tests/msi/run.sh

bench: build
	@bash bench/run.sh
	@echo "soak: $(SOAK_FRAMES) frames with random input, sanitizers on"
	GYROLITH_SOAK_FRAMES=$(SOAK_FRAMES) $(LSAN) $(XVFB) ./build/native/gl_tests --gtest_filter='Soak.*'

# The long soak on its own, outside the bench's time.
soak: native
	@echo "long soak: $(LONG_SOAK_FRAMES) frames with random input, sanitizers on"
	GYROLITH_SOAK_FRAMES=$(LONG_SOAK_FRAMES) $(LSAN) $(XVFB) ./build/native/gl_tests --gtest_filter='Soak.*'

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

clean:
	rm -rf build/native build/linux build/win32 build/win64
