/*
 * Turns the drawn text back into a grid of modules and checks its shape: the size, the light
 * border and the corner patterns. The ASCII drawing is the reference, being the easiest to read
 * back, and both half-block drawings are then compared with it line by line. No test decodes the
 * address from the code.
 */
#include "crew/qr_code.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The line feed after the last line adds no empty line, and an empty drawing gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The modules of the ASCII drawing: true for dark ("##"), false for light (two blanks).
std::vector<std::vector<bool>> modules_of(const std::string& drawing) {
  std::vector<std::vector<bool>> modules;
  for (const std::string& line : lines_of(drawing)) {
    std::vector<bool> row;
    // Two characters make one module, and the condition amounts to x < line.size(). "##  ##" gives
    // dark, light, dark.
    for (size_t x = 0; x + 1 < line.size() + 1; x += 2)
      row.push_back(line.compare(x, 2, "##") == 0);
    modules.push_back(row);
  }
  return modules;
}

// A finder pattern with its top left module at (x, y): a dark ring, a light ring, a dark 3x3.
bool finder_at(const std::vector<std::vector<bool>>& m, size_t x, size_t y) {
  // There is no range check, so the caller has to leave seven rows and columns from (x, y). Row 1
  // is dark at columns 0 and 6, row 2 at 0, 2, 3, 4 and 6.
  for (size_t dy = 0; dy < 7; ++dy) {
    for (size_t dx = 0; dx < 7; ++dx) {
      bool ring = dx == 0 || dy == 0 || dx == 6 || dy == 6;
      bool centre = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
      if (m[y + dy][x + dx] != (ring || centre)) return false;
    }
  }
  return true;
}

TEST(qr_code, a_square_code_with_its_finders_and_quiet_zone) {
  for (const char* address : {"http://192.168.1.20:8080/", "http://[fd00::1234:5678:9abc]:8080/"}) {
    auto m = modules_of(qr_code_text(address, qr_drawing::ascii));
    const size_t side = m.size();
    // The smallest code has 21 modules and the border adds 4 on each side. The assertion also
    // keeps the subtractions below from wrapping around.
    ASSERT_GE(side, 21u + 8u) << address;
    // Each larger size adds 4 modules: a width of 25 gives a side of 33, and 33 - 29 = 4.
    EXPECT_EQ((side - 8 - 21) % 4, 0u) << "not a QR code size: " << side;
    for (const auto& row : m) ASSERT_EQ(row.size(), side) << address;
    for (size_t i = 0; i < side; ++i) {
      for (size_t q = 0; q < 4; ++q) {
        EXPECT_FALSE(m[q][i] || m[side - 1 - q][i] || m[i][q] || m[i][side - 1 - q])
            << "the quiet zone has a dark module";
      }
    }
    EXPECT_TRUE(finder_at(m, 4, 4)) << address;
    // 11 is the 7 modules of the pattern and the 4 of the border. With a side of 33 it starts at
    // 22 and ends at 28.
    EXPECT_TRUE(finder_at(m, side - 11, 4)) << address;
    EXPECT_TRUE(finder_at(m, 4, side - 11)) << address;
    // The fourth corner has no such pattern, which is how a reader tells which way up the code is.
    EXPECT_FALSE(finder_at(m, side - 11, side - 11)) << address;
  }
}

TEST(qr_code, half_blocks_draw_two_rows_of_modules_in_one_line) {
  const char* address = "http://192.168.1.20:8080/";
  auto m = modules_of(qr_code_text(address, qr_drawing::ascii));
  auto plain = lines_of(qr_code_text(address, qr_drawing::blocks));
  auto coloured = lines_of(qr_code_text(address, qr_drawing::blocks_coloured));
  // The side is odd, so the last line has an upper row only: 33 rows make 17 lines.
  ASSERT_EQ(plain.size(), (m.size() + 1) / 2);
  ASSERT_EQ(coloured.size(), plain.size());
  for (size_t y = 0; y < plain.size(); ++y) {
    std::string expected;
    for (size_t x = 0; x < m.size(); ++x) {
      bool top = m[2 * y][x], bottom = 2 * y + 1 < m.size() && m[2 * y + 1][x];
      expected += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    EXPECT_EQ(plain[y], expected) << "line " << y;
    // Black on white by colour codes, whatever the terminal's own colours are.
    EXPECT_EQ(coloured[y], "\x1b[30;47m" + expected + "\x1b[0m") << "line " << y;
  }
}

TEST(qr_code, a_text_too_long_for_a_code_gives_nothing) {
  // Even the largest QR code holds fewer than 3000 bytes.
  EXPECT_EQ(qr_code_text(std::string(8000, 'a'), qr_drawing::ascii), "");
}

}  // namespace
