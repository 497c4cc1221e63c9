# Front door: make deps, make run, make test.
SHELL := /bin/bash
PREFIX ?= /usr/local
DESTDIR ?=
ARGS ?= /s
SOAK_FRAMES ?= 10000
LONG_SOAK_FRAMES ?= 60000
JOBS ?= $(shell nproc)
LSAN := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: deps build native linux win32 win64 test test-fresh scripts unit gl fuzz resources wine hack package reproducible run run-linux install deb bench soak format clean

deps:
	@bash scripts/deps.sh
	@bash scripts/fetch_freeglut_source.sh

build: deps native linux win32 win64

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

test: build scripts unit gl fuzz resources wine hack package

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

# Where Debian's xscreensaver looks for hacks and their settings descriptions: the build's own
# install rules (hosts/x11/x11.cmake), which the .deb takes too.
install:
	@test -x build/linux/gyrolith || { echo "install: build/linux/gyrolith is missing; run make linux" >&2; exit 1; }
	DESTDIR=$(DESTDIR) cmake --install build/linux --prefix $(PREFIX)

deb: deps linux
	@bash scripts/make_deb.sh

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
