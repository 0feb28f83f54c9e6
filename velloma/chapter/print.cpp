// The print dialogue, the printing of a chapter and the help screen. Printing reads INFILE from
// its first line and then puts it back where the viewer's buffer left it, so the viewer goes on
// as if nothing had been read.
#include "velloma/chapter/print.h"

#include <string>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "velloma/chapter/book.h"
#include "velloma/chapter/buffer.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

namespace {

constexpr size_t print_chunk = 4096;  // bytes gathered before each printer write

const char* const help_text[] = {
    "              VELLOMA",
    " _______________________________ HELP SCREEN _______________________________",
    " The Following keys do:",
    "",
    " [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling",
    "",
    " [Esc] : To Exit chapter or Exit to DOS",
    "",
    " [F1] : Help, This screen",
    "",
    " [S] : Search for a particular word or phrase",
    "",
    " [P] : Print file to paper",
    "",
    " [F3] through [F10] or Left & Right Arrows : Change colors",
    "",
    " [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop",
    "",
    " [T] : Turn off/on sound",
    "",
    "",
    "                                                Press any key to continue",
};

// The print job of the chapter: CHAPTER- and its file's name without the extension, under the
// chapter's title in the menu.
void start_chapter_job() {
  std::string name = FILENAME[CC].str();
  name = name.substr(0, name.find('.'));
  const std::string& entry = MENUSTR[CC].str();
  const size_t first = entry.find_first_not_of(' ');
  const std::string title = first == std::string::npos
                                ? name
                                : entry.substr(first, entry.find_last_not_of(' ') - first + 1);
  printer_start_job("CHAPTER-" + name, title);
}

// Sends the chapter to the printer as one job: each line's first 70 characters and CR LF.
// False at the first failing write, with `fault` filled; a job that failed is given up.
bool print_chapter(device_fault& fault) {
  start_chapter_job();
  bool ok = file_seek(INFILE, 0, fault);
  std::string line, pending;
  while (ok) {
    // A line prints as its first 70 characters; the rest is read past, not held.
    read_result got = file_read_line(INFILE, line, TEMPSTR.capacity, fault);
    if (got != read_result::line) {
      ok = got == read_result::end;
      break;
    }
    TEMPSTR = line;
    pending += TEMPSTR.str();
    pending += "\r\n";
    if (pending.size() >= print_chunk) {
      ok = printer_write(pending, fault);
      pending.clear();
    }
  }
  if (ok && !pending.empty()) ok = printer_write(pending, fault);
  if (ok) ok = printer_end_job(fault);
  if (!ok) printer_abandon_job();
  buffer_file_restore();
  return ok;
}

}  // namespace

std::string print_failure_notice(std::string_view reason) {
  constexpr size_t row = 80;
  for (std::string_view lead :
       {"     Printer failed, printing stopped: ", "Printer failed, printing stopped: "}) {
    if (lead.size() + reason.size() <= row) return std::string(lead) + std::string(reason);
  }
  const std::string lead = "Printer failed: ";
  if (lead.size() + reason.size() <= row) return lead + std::string(reason);
  return lead + "..." + std::string(reason.substr(reason.size() - (row - lead.size() - 3)));
}

void PRINTIT() {
  SOUNDUP();
  CLRSCR();
  WHOLEBOX(10, 5, 60, 4);
  TEXTWINDOW(10, 5, 60, 4);
  CENTERTEXT(1, "You have selected the Print option (<P>.");
  CENTERTEXT(2, "Do you want a paper copy?");
  CENTERTEXT(3, "If printer is ready, on line and has enough paper,");
  CENTERTEXT(4, "press <Y>. Press <N> to abort.");
  int key = read_whole_key();
  if (key != 'Y' && key != 'y') {
    reading_colours();
    WINDOW(1, 1, 80, 24);
    CLRSCR();
    SOUNDDOWN();
    return;
  }
  WINDOW(1, 1, 80, 24);
  reading_colours();
  CLRSCR();
  device_fault fault;
  // Printing stops at a failing printer; the viewer says so and goes on.
  if (!print_chapter(fault)) status_bar_notice(print_failure_notice(fault.reason));
}

void PLAINBOX() {
  WHOLEWINDOW();
  TEXTCOLOR(15);
  TEXTBACKGROUND(1);
  CLRSCR();
  std::string edge(78, '\xCD');
  GOTOXY(1, 1);
  WRITE("\xC9" + edge + "\xBB");
  for (int row = 2; row <= 23; ++row) {
    GOTOXY(1, row);
    WRITE("\xBA");
    GOTOXY(80, row);
    WRITE("\xBA");
  }
  GOTOXY(1, 24);
  WRITE("\xC8" + edge + "\xBC");
  WINDOW(1, 25, 80, 25);
  TEXTBACKGROUND(0);
  CLRSCR();
  WINDOW(2, 2, 79, 23);
  TEXTBACKGROUND(1);
}

void HELP() {
  SOUNDUP();
  PLAINBOX();
  constexpr int rows = sizeof help_text / sizeof help_text[0];
  for (int row = 0; row < rows; ++row) {
    if (row < rows - 1) {
      WRITELN(help_text[row]);
    } else {
      WRITE(help_text[row]);
    }
  }
  key_discard();
  read_whole_key();
  U = '~';
  CLRSCR();
  SOUNDUP();
  reading_colours();
  WINDOW(1, 1, 80, 24);
  MENUBAR();
  CLRSCR();
}
