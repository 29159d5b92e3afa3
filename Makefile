SOURCES = $(shell find include src tests $(wildcard examples) -name '*.h' -o -name '*.c' -o -name '*.cpp')
JOBS := $(shell nproc)
TIDY = xargs -P $(JOBS) -n 1 clang-tidy --quiet

# clang does not find the C++ headers of Debian's MinGW by itself.
MINGW_CXX = $(shell i686-w64-mingw32-g++-posix -print-file-name=include)/c++
MINGW_HEADERS = --extra-arg=-isystem$(MINGW_CXX) --extra-arg=-isystem$(MINGW_CXX)/i686-w64-mingw32
FUZZ_SECONDS = 1200

.PHONY: dll example package test test-native test-win32 fuzz bench format check-format lint setup clean
.NOTPARALLEL:

dll: build/win32/build.ninja
	cmake --build build/win32 --target zrskf

example: build/win32/build.ninja
	cmake --build build/win32 --target tour simulated_tour
	tools/wine32 build/win32/simulated_tour.exe

test: test-native test-win32 example package check-format

test-native test-win32: test-%: build/%/build.ninja
	cmake --build build/$*
	ctest --test-dir build/$* --output-on-failure --no-tests=error --parallel $(JOBS)

package: dll
	rm -rf build/win32/package
	cmake -E chdir build/win32 cpack
	tools/check-package build/win32/package/*.zip

# What it finds goes to build/fuzz/crash-*, leak-* or timeout-*. Give that file to the program to repeat it.
fuzz: build/fuzz/build.ninja
	cmake --build build/fuzz --target fuzz_exports
	mkdir -p build/fuzz/corpus
	build/fuzz/tests/hostile/fuzz_exports -fork=$(JOBS) -max_total_time=$(FUZZ_SECONDS) -timeout=60 \
	    -ignore_timeouts=0 -ignore_ooms=0 -max_len=1024 -artifact_prefix=build/fuzz/ \
	    build/fuzz/corpus tests/hostile/corpus

bench: build/win32/build.ninja
	cmake --build build/win32 --target bench
	tools/wine32 build/win32/bench.exe

format:
	@tools/setup clang-format
	@clang-format -i $(SOURCES)

check-format:
	@tools/setup clang-format
	@clang-format --dry-run --Werror $(SOURCES)

lint: build/native/build.ninja build/win32/build.ninja
	find src -name '*.cpp' -not -path '*/win32/*' -not -name dll_main.cpp | $(TIDY) -p build/native
	ls src/foundation/os/win32/*.cpp src/api/dll_main.cpp | $(TIDY) -p build/win32 $(MINGW_HEADERS)

build/%/build.ninja: | setup
	cmake --preset $*

setup:
	@tools/setup

clean:
	rm -rf build
