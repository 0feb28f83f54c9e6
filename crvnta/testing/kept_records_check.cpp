// Every crvnta test that keeps paperwork has its records checked before its folder goes: each
// JSON document read back, its rows equal to the text copy beside it, and valid by the schema.
#include <string>

#include "crvnta/testing/kept_records_testing.h"

namespace {

void check_kept_records(const std::string& folder) {
  expect_kept_records_agree(folder + "/PAPERWORK");
}

const bool registered = (test_set_folder_check(&check_kept_records), true);

}  // namespace
