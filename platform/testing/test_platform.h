// The test fixture of both programs on the test backends of test_backends.h. Derive a test
// fixture from platform_test, or call test_platform_install()/test_platform_remove() yourself.
#pragma once

#include <gtest/gtest.h>

#include "platform/testing/test_backends.h"

class platform_test : public ::testing::Test {
 protected:
  void SetUp() override { test_platform_install(); }
  void TearDown() override { test_platform_remove(); }
};
