// The kept paperwork of a test run checked as the crews' programs will read it: every JSON
// record in the folder read back, its rows joined equal to the text copy beside it, and each
// document valid by the records' schema (Python's jsonschema, through the project's
// validator).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "paperwork/paperwork_json.h"
#include "platform/testing/test_platform.h"

/// The validator's output for `files` (empty when all are valid); `skipped` when the machine
/// lacks Python's jsonschema.
inline std::string kept_records_schema_faults(const std::vector<std::string>& files,
                                              bool& skipped) {
  std::string command = std::string("python3 ") + PAPERWORK_SOURCE_DIR + "/validate_paperwork.py " +
                        PAPERWORK_SOURCE_DIR + "/" + paperwork_schema_file;
  for (const std::string& file : files) command += " '" + file + "'";
  std::string output;
  FILE* run = ::popen((command + " 2>&1").c_str(), "r");
  if (!run) return "cannot run: " + command;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, run)) > 0) output.append(buffer, got);
  const int status = ::pclose(run);
  skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  if (skipped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return {};
  return output.empty() ? "the validator failed: " + command : output;
}

/// Checks every JSON record of `folder`; returns how many there were.
inline int expect_kept_records_agree(const std::string& folder) {
  std::vector<std::string> records;
  if (!std::filesystem::is_directory(folder)) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path path = entry.path();
    if (path.extension() != ".json") continue;
    records.push_back(path.string());
    paperwork_document document;
    std::string error;
    EXPECT_TRUE(paperwork_read_file(path.string(), document, error)) << error;
    std::filesystem::path text = path;
    text.replace_extension(".TXT");
    EXPECT_EQ(paperwork_text(document), test_read_file(text.string())) << path;
    EXPECT_EQ(path.stem().string().rfind(document.name, 0), 0u) << path;  // NAME or NAME-k
  }
  if (!records.empty()) {
    bool skipped = false;
    EXPECT_EQ(kept_records_schema_faults(records, skipped), "");
    if (skipped) std::printf("(the records were not checked against their schema)\n");
  }
  return static_cast<int>(records.size());
}
