# The everyday commands. `make run` starts crvnta on a working copy of the sample railroad,
# `make manual` starts velloma on the manual, `make test` builds and runs every test. Each first
# installs the Debian packages it needs that the machine lacks (packaging/*-depends).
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
        format-check clean depends-build depends-test

all: build

# The Debian packages each target needs are listed in packaging/; what this machine lacks of them
# is installed first (through sudo when not root), and nothing runs when nothing is missing.
BUILD_DEPENDS := packaging/build-depends
TEST_DEPENDS  := packaging/test-depends
depends-build:
	@bash packaging/install-depends.sh "make $(or $(MAKECMDGOALS),build)" $(BUILD_DEPENDS)

depends-test:
	@bash packaging/install-depends.sh "make $(or $(MAKECMDGOALS),test)" $(BUILD_DEPENDS) \
	  $(TEST_DEPENDS)

$(BUILD)/CMakeCache.txt: | depends-build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON $(CMAKE_ARGS)

build: depends-build $(BUILD)/CMakeCache.txt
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

test-fast: depends-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | depends-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWARNINGS_AS_ERRORS=ON \
	  -DBUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

test-sanitize: $(ASAN_BUILD)/CMakeCache.txt | depends-test
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The readers under libFuzzer, in a clang build of only the libraries and the fuzz targets.
$(FUZZ_BUILD)/CMakeCache.txt: | depends-test
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DWARNINGS_AS_ERRORS=ON \
	  -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS)

fuzz: $(FUZZ_BUILD)/CMakeCache.txt | depends-test
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_RUNS)

bench: depends-test build
	bench/run-all.sh $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The formatting, then the two checks of tests/checks/: no #include with "..", and no header or
# README naming a file that does not exist.
format-check: | depends-test
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	bash tests/checks/includes.sh
	python3 tests/checks/names.py

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
