#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/testing/test_platform.h"

namespace {

class PrinterFile : public platform_test {};

// A printer file that reaches a size limit in the middle of a write (as a full disk does): the
// write fails, the part that got through is taken back, and the retry prints the bytes once.
TEST_F(PrinterFile, AWriteCutShortIsTakenBackSoTheRetryPrintsItOnce) {
  ::setenv("LPT1", "printer.prn", 1);
  std::unique_ptr<printer_sink> printer(lpt1_printer_from_setting());
  ::unsetenv("LPT1");
  device_fault fault;
  ASSERT_TRUE(printer->write("first line\r\n", fault));

  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 20;  // 12 bytes written: the next write stops after 8 of its bytes
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool cut_short = printer->write("second line\r\n", fault);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(cut_short);
  EXPECT_EQ(fault.device, "LPT1");
  EXPECT_EQ(test_read_file("printer.prn"), "first line\r\n");

  ASSERT_TRUE(printer->write("second line\r\n", fault)) << fault.reason;
  ASSERT_TRUE(printer->end_job(fault));
  EXPECT_EQ(test_read_file("printer.prn"), "first line\r\nsecond line\r\n");
}

}  // namespace
