# Front door: make deps, make run, make test.
SHELL := /bin/bash
ARGS ?= /s
SOAK_FRAMES ?= 60000
JOBS ?= $(shell nproc)
LSAN := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: deps build native win32 test unit gl fuzz resources wine run bench format clean

deps:
	@bash scripts/deps.sh
	@bash scripts/build_freeglut.sh

build: deps native win32

native:
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j$(JOBS)

win32:
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j$(JOBS)

test: build unit gl fuzz resources wine

unit:
	$(LSAN) ./build/native/unit_tests

gl:
	$(LSAN) $(XVFB) ./build/native/gl_tests

fuzz:
	@bash tests/fuzz/run.sh

resources:
	python3 tests/resources/check_binary.py build/win32/gyrolith.scr
	python3 tests/resources/check_resources.py build/win32/gyrolith.scr

wine:
	@bash tests/wine/run.sh

run: build
	@bash scripts/run.sh $(ARGS)

bench: build
	@bash bench/run.sh
	@echo "long soak: $(SOAK_FRAMES) frames with random input, sanitizers on"
	GYROLITH_SOAK_FRAMES=$(SOAK_FRAMES) $(LSAN) $(XVFB) ./build/native/gl_tests --gtest_filter='Soak.*'

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

clean:
	rm -rf build/native build/win32
