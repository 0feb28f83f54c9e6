# The everyday commands. `make run` starts crvnta on a working copy of the sample railroad,
# `make manual` starts velloma on the manual, `make test` builds and runs every test.
BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
# Where `make install` puts the programs; DESTDIR (from the environment or the command line) is
# put in front of it, for staging.
PREFIX     ?= /usr/local
# Runs of each fuzz target in `make fuzz`: each stays under about a minute.
FUZZ_RUNS  ?= 20000
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
MAKEFLAGS  += --no-print-directory

.PHONY: all build run manual install package test test-fast test-sanitize fuzz bench format \
        format-check clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON $(CMAKE_ARGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The working copies are made once, so runs never change the tracked sample files.
$(BUILD)/railroad/LASTRUN.FIL:
	mkdir -p $(BUILD)/railroad
	cp -n railroad/* $(BUILD)/railroad/

$(BUILD)/manual/BOOK.CFG:
	mkdir -p $(BUILD)/manual
	cp -n manual/* $(BUILD)/manual/

run: build $(BUILD)/railroad/LASTRUN.FIL
	cd $(BUILD)/railroad && ../crvnta

manual: build $(BUILD)/manual/BOOK.CFG
	cd $(BUILD)/manual && ../velloma

# The programs, the two commands, the man pages, the manual and the sample railroad.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, build/crvnta_VERSION_ARCH.deb, installed under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

test: test-fast test-sanitize fuzz

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWARNINGS_AS_ERRORS=ON \
	  -DBUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

test-sanitize: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The readers under libFuzzer, in a clang build of only the libraries and the fuzz targets.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DWARNINGS_AS_ERRORS=ON \
	  -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS)

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_RUNS)

bench: build
	bench/run-all.sh $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
