// Running fuzz inputs on the test backends.
#include "platform/testing/fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/platform.h"

void fuzz_run(const std::function<void()>& body) {
  test_platform_install();
  test_screen_snapshots_off();
  try {
    body();
  } catch (const program_exit&) {
    // The program's own end: a reader met bad data and said so.
  }
  test_platform_remove();
}

void fuzz_fail(const char* what) {
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

const std::string& fuzz_source_file(const std::string& path) {
  static std::map<std::string, std::string> files;
  auto found = files.find(path);
  if (found != files.end()) return found->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::abort();
  }
  std::stringstream text;
  text << in.rdbuf();
  return files[path] = text.str();
}
