// The PC keyboard: one key code per read. A function or cursor key gives 0, then its PC scan
// code on the next read (the scan_ names below). Enter 13, Esc 27, Backspace 8, Ctrl-A to
// Ctrl-Z 1 to 26 (Ctrl-C is 3).
//
// Ways out: every read here (key_poll, key_read, key_pressed, key_discard, key_read_line) is a
// safe point of the terminal. After SIGTERM, SIGHUP, SIGINT or SIGQUIT, or when the terminal is
// gone, the read ends the program through platform_exit(128 + signal), which closes the files,
// restores the terminal and throws program_exit. Ctrl-C itself is only a key (code 3): the
// programs decide what it does. Under the test backends a read past the scripted keys throws
// test_keys_exhausted.
#pragma once

#include <string>

inline constexpr int key_none = -1;
inline constexpr int key_ctrl_c = 3;
inline constexpr int key_enter = 13;
inline constexpr int key_esc = 27;
inline constexpr int key_backspace = 8;

// PC scan codes, the second code of a function or cursor key.
inline constexpr int scan_back_tab = 15;  // Shift-Tab
inline constexpr int scan_f1 = 59;
inline constexpr int scan_f2 = 60;
inline constexpr int scan_f3 = 61;
inline constexpr int scan_f4 = 62;
inline constexpr int scan_f5 = 63;
inline constexpr int scan_f6 = 64;
inline constexpr int scan_f7 = 65;
inline constexpr int scan_f8 = 66;
inline constexpr int scan_f9 = 67;
inline constexpr int scan_f10 = 68;
inline constexpr int scan_home = 71;
inline constexpr int scan_up = 72;
inline constexpr int scan_pgup = 73;
inline constexpr int scan_left = 75;
inline constexpr int scan_right = 77;
inline constexpr int scan_end = 79;
inline constexpr int scan_down = 80;
inline constexpr int scan_pgdn = 81;
inline constexpr int scan_ins = 82;
inline constexpr int scan_del = 83;
inline constexpr int scan_f11 = 133;
inline constexpr int scan_f12 = 134;

/// Non-blocking poll: the waiting key, or key_none after waiting at most about 1 ms.
/// The screen is drawn before the poll looks for a key.
int key_poll();
/// Blocking read of one key code.
int key_read();
/// Drops every key waiting in the buffer (the second half of a waiting function key too).
void key_discard();
/// True when a key is waiting, without taking it and without waiting.
bool key_pressed();
/// Keeps a key code read while the program could not take it (the printer was busy), for the
/// next reads, before any key typed after it.
void key_hold(int code);

/// Echoed line input at the cursor in the current colours: printable keys up to `capacity`
/// characters, Backspace edits, Enter ends (and writes a line end); `masked` echoes each
/// character as "*". Function keys are ignored. Returns false when Ctrl-C was pressed; `text`
/// then holds what was typed so far.
bool key_read_line(std::string& text, size_t capacity, bool masked = false);
