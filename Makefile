SOURCES = $(shell find include src tests $(wildcard examples) -name '*.h' -o -name '*.c' -o -name '*.cpp')
JOBS := $(shell nproc)

.PHONY: dll test test-native test-win32 format check-format lint setup clean
.NOTPARALLEL:

dll: build/win32/build.ninja
	cmake --build build/win32 --target zrskf

test: test-native test-win32 check-format

test-native test-win32: test-%: build/%/build.ninja
	cmake --build build/$*
	ctest --test-dir build/$* --output-on-failure --no-tests=error --parallel $(JOBS)

format: setup
	@clang-format -i $(SOURCES)

check-format: setup
	@clang-format --dry-run --Werror $(SOURCES)

lint: build/native/build.ninja build/win32/build.ninja
	find src -name '*.cpp' -not -path '*/win32/*' | xargs -P $(JOBS) -n 4 clang-tidy --quiet -p build/native

build/%/build.ninja: | setup
	cmake --preset $*

setup:
	@tools/setup

clean:
	rm -rf build
