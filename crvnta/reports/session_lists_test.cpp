// The switchlist and the wheeler lists that end an operating session, byte for byte, on the
// session's own scenario railroad with printer set-up codes of its own.
#include <gtest/gtest.h>

#include <string>

#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/session_test_fixture.h"
#include "platform/platform.h"

namespace {

class session_lists : public session_test {
 protected:
  void SetUp() override {
    session_test::SetUp();
    copy_scenario_files({"TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT", "CRVNTA.7", "LASTRUN.FIL"});
    test_write_file("RLRDNAME.DAT",
                    "  1 SCENARIO SHORT LINE\r\n"
                    "  2  4\r\n"
                    "  3 27 15\r\n"  // condensed on
                    "  4 18\r\n"     // condensed off
                    "  5 27 69\r\n"  // bold on
                    "  6 27 70\r\n");
  }
  // Option 1 with seed 1987 (see the whole-session tests), the two prompts answered by
  // `print_keys`, then the end.
  static void run_session_and_print(const std::string& print_keys) {
    test_keys_idle(1986);
    test_keys_type("1\r");
    test_keys_type("kdd\rkxkkkkkkk");
    test_keys_type(print_keys + "7");
    EXPECT_THROW(run_main_menu(), program_exit);
    EXPECT_EQ(test_keys_left(), 0u);
  }
};

std::string line(const std::string& text) {
  return text + "\r\n";
}

// The codes of the RLRDNAME.DAT above, each filled up to eight bytes with zero bytes.
std::string code(bool with_codes, int n, bool line_end = true) {
  static const char* const codes[] = {"", "\x1b\x0f", "\x12", "\x1b\x45", "\x1b\x46"};
  if (!with_codes) return "";
  std::string bytes = codes[n];
  bytes.resize(8, '\0');
  return bytes + (line_end ? "\r\n" : "");
}

std::string expected_switchlist(bool with_codes) {
  std::string text = code(with_codes, 1) + code(with_codes, 3) + line("SCENARIO SHORT LINE") +
                     line("SWITCHLIST #8") + code(with_codes, 4) + line("          06-15-2026") +
                     line("LOC1     LOCAL ONE                    ") +
                     line("BOX     HVN      103  FLOUR           BBB BETA CHEMICAL      ") +
                     line("TANK    HVN      201  empty for       BBB BETA CHEMICAL      ") +
                     line("HOPPER  HVN      301  GRAIN           AAA ALPHA MILLS        ") +
                     line("BOX     HVN      106  empty for       AAA ALPHA MILLS        ") +
                     line("") + line("OUT2     INTERCHANGE OUT              ") + line("");
  // The cancelled LOC4, the inbound IN3 and XTRA, which cannot run, have no heading.
  for (const char* local : {"LC5      LOCAL 5", "LC6      LOCAL 6", "LC7      LOCAL 7",
                            "LC8      LOCAL 8", "LC9      LOCAL 9"})
    text += line(std::string(local) + std::string(22, ' ')) + line("");
  return text + code(with_codes, 2) + code(with_codes, 4);
}

std::string heading(bool with_codes, const std::string& train_code) {
  return code(with_codes, 3) + line("SCENARIO SHORT LINE") + line(train_code + " WHEELER LIST #8") +
         code(with_codes, 4, false) + line("          06-15-2026");
}

std::string expected_wheeler_lists(bool with_codes) {
  const std::string dashes = line(std::string(78, '-'));
  std::string text =
      code(with_codes, 1) + code(with_codes, 3) + heading(with_codes, "LOC1") +
      line("\r\nSETOUT\r\n") +
      line(
          "BOX     HVN      103 FLOUR           BBB BETA CHEMICAL      \r\n"
          "    shipper:   ALPHA MILLS         WB# 1") +
      line("TANK    HVN      201 empty for       BBB BETA CHEMICAL      ") +
      line(
          "HOPPER  HVN      301 GRAIN           AAA ALPHA MILLS        \r\n"
          "    shipper:   GAMMA FEED          WB# 4") +
      line("BOX     HVN      106 empty for       AAA ALPHA MILLS        ") +
      line("\r\nPICKUP\r\n") +
      line(
          "TANK    HVN      202 ACID            BBB BETA CHEMICAL      \r\n"
          "    consignee: FOREIGN ROAD        WB# 2") +
      // Emptied by the run, the car has no waybill left: its consignee's own name shows.
      line("BOX     HVN      104 empty from      BBB BETA CHEMICAL         ") + dashes +
      heading(with_codes, "OUT2") + line("\r\n") + dashes + heading(with_codes, "IN3 ") +
      line("\r\n") +
      line(
          "BOX     HVN      105 MACHINERY       XOF FOREIGN ROAD       \r\n"
          "    consignee: GAMMA FEED          WB# 3") +
      line("TANK    HVN      203 empty from      XOF FOREIGN ROAD          ") + dashes;
  for (const char* local : {"LC5 ", "LC6 ", "LC7 ", "LC8 ", "LC9 "})
    text += heading(with_codes, local) + line("\r\nSETOUT\r\n") + line("\r\nPICKUP\r\n") + dashes;
  return text + code(with_codes, 2) + code(with_codes, 4);
}

TEST_F(session_lists, TheSessionEndsWithBothListsWithTheirSetUpCodes) {
  run_session_and_print("\r\r");
  ASSERT_EQ(test_printer_jobs().size(), 2u);
  EXPECT_EQ(test_printer_jobs()[0], expected_switchlist(true));
  EXPECT_EQ(test_printer_jobs()[1], expected_wheeler_lists(true));
}

TEST_F(session_lists, TheSessionEndsWithBothListsWithoutCodesOnI) {
  run_session_and_print("iI");
  ASSERT_EQ(test_printer_jobs().size(), 2u);
  EXPECT_EQ(test_printer_jobs()[0], expected_switchlist(false));
  EXPECT_EQ(test_printer_jobs()[1], expected_wheeler_lists(false));
}

}  // namespace
