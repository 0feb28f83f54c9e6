// The programs' settings: environment variables, read only here (the README's Settings table).
#pragma once

#include <string>

/// The text of the setting `name`, or empty when it is not set.
std::string setting_text(const char* name);

/// What a print job becomes: the program's bytes, the same without set-up codes, or a PDF.
enum class print_format { raw, text, pdf };
enum class paper_size { a4, letter };

/// The printer settings LPT1, LPT1_FORMAT and LPT1_PAPER.
struct printer_settings {
  print_format format = print_format::raw;  ///< without LPT1_FORMAT: raw for a file, else pdf
  paper_size paper = paper_size::a4;
  bool to_command = false;      ///< LPT1 is "|command": each job is piped to a new run of it
  bool to_cups = false;         ///< LPT1 is "cups:" or "cups:QUEUE": each job handed to CUPS
  std::string target;           ///< the command, the queue (empty: CUPS's default destination),
                                ///< or the file (raw, text) or folder (pdf)
  bool default_target = false;  ///< no LPT1: the target is the program's own LPT1.PRN or PRINTOUT
  std::string error;            ///< a setting that means nothing, in words; empty when all are good
};

/// The printer settings as the environment gives them. LPT1_FORMAT and LPT1_PAPER are read
/// without regard to case; without LPT1_PAPER the paper is the locale's (LC_PAPER), else A4.
/// Without LPT1_FORMAT a file gets the bytes as the program sends them, and a command or CUPS
/// gets PDF, which every print queue prints.
printer_settings printer_settings_read();
