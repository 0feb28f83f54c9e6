// The fuzz targets' side of the test backends: each input runs on freshly installed backends in
// its own temporary directory, and a program that ends through platform_exit() (a reader's
// documented failure) has ended normally. Anything else is a finding: a sanitizer report, an
// exception that escapes, the scripted keys running out, or a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/testing/test_backends.h"

/// Runs `body` on fresh test backends; program_exit is caught, everything else escapes.
void fuzz_run(const std::function<void()>& body);

/// Stops the fuzzer at a broken invariant, naming it on standard error.
[[noreturn]] void fuzz_fail(const char* what);

/// Checks an invariant: fuzz_fail(what) unless `holds`.
inline void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

/// The fuzz input as the bytes of a file.
inline std::string fuzz_bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// A whole file of the source tree (a seed railroad's or the manual's), read once per path.
const std::string& fuzz_source_file(const std::string& path);
