// Helpers of the reader's tests: screen rows with the box characters spelled in ASCII, so that
// expected pictures can be written out in the tests, and the key clicks heard so far.
#pragma once

#include <string>

#include "platform/screen.h"
#include "platform/testing/test_platform.h"

/// A row's text with the box characters spelled in ASCII (r 7 L J = | #, @ for code 0) and its
/// trailing blanks removed.
inline std::string readable(std::string row) {
  for (char& ch : row) {
    switch (static_cast<unsigned char>(ch)) {
      case 0xC9:
        ch = 'r';
        break;
      case 0xBB:
        ch = '7';
        break;
      case 0xC8:
        ch = 'L';
        break;
      case 0xBC:
        ch = 'J';
        break;
      case 0xCD:
        ch = '=';
        break;
      case 0xBA:
        ch = '|';
        break;
      case 0xDB:
        ch = '#';
        break;
      case 0x00:
        ch = '@';
        break;
      default:
        break;
    }
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

/// Screen row `row`, readable.
inline std::string readable(int row) {
  return readable(screen_row_text(row));
}

inline std::string rep(int n, char ch) {
  return std::string(static_cast<size_t>(n), ch);
}

/// Key clicks heard so far: only the click effect sounds 50 Hz.
inline int clicks() {
  int n = 0;
  for (const speaker_event& e : test_speaker_events())
    if (e == speaker_event{speaker_event::tone, 50}) ++n;
  return n;
}
