// velloma: the manual reader.
//
// Its state is plain globals with the upper-case names of its design, set back by
// velloma_reset() (program start; every test). Who writes them:
//   program/reader.h  TITLESTR, TITLELENGTH, MAXLENGTH, TOTAL, CENTER: GETCFG and ADDCFG;
//                     PLACE: MAINMENU.
//   chapter/book.h    FILENAME: GETCFG; CC: GETCFG, MAINMENU; FIRSTTIME: the start, CHECKFILE,
//                     the viewer's first screen; TEMPSTR: GETCFG, the printing; INFILE:
//                     CHECKFILE, the buffer's reads, the printing (which puts it back).
//   chapter/buffer.h  THING, DC, LIMIT, REDUCE, FILECOUNT, MORE, LESS: the buffer's loads, the
//                     viewer's keys, the search (DC, and the buffer as it walks).
//   chapter/search.h  SEARCHSTR, HOLD, D, START, STOP, FOUND, CAPITALELEMENT: the search alone.
//   viewer/viewer.h   AMOUNT: AUTOMATIC.
//   menumake.h        U: every key read of the menu, the viewer, the search, the help and
//                     printing; MC: MENU; MAINTEXT, MAINBACK, WINTEXT, WINBACK: the viewer's
//                     colour keys (kept in range by MENUBAR and DISPLAY); BORDER: never after
//                     the start; MENUSTR: GETCFG, ADDCFG; TEMP: WHOLEBOX.
//   music.h           MUSICON: GETCFG, the viewer's T; SOUNDCOUNT: the sound effects.
#include "platform/command_line.h"
#include "platform/platform.h"
#include "velloma/program/reader.h"

namespace {

const char usage[] =
    "Usage: velloma [--help | --version]\n"
    "\n"
    "Reads a book of plain text chapters: a chapter menu, a scrolling viewer,\n"
    "search, printing of a chapter and a help screen (F1 inside a chapter).\n"
    "\n"
    "Start it in a terminal of at least 80 x 25, in the folder of the book: its\n"
    "BOOK.CFG and the chapter files. \"crvnta-manual\" starts it on the manual of\n"
    "crvnta and velloma.\n"
    "\n"
    "Settings (environment variables):\n"
    "  LPT1         where a printed chapter goes: cups: (the default printer) or\n"
    "               cups:QUEUE, straight to CUPS; '|command' to pipe each print job\n"
    "               to (its name in LPT1_JOB); or a file, appended to (default:\n"
    "               LPT1.PRN here)\n"
    "  LPT1_FORMAT  raw, text or pdf (default: pdf for CUPS and a command, raw for\n"
    "               a file)\n"
    "  LPT1_PAPER   a4 or letter, for pdf (default: from LC_PAPER, else a4)\n"
    "\n"
    "Exit status: 0 when the reader is left, 1 without BOOK.CFG or without a\n"
    "usable terminal, 2 for a wrong argument.\n";

}  // namespace

int main(int argc, char** argv) {
  platform_command_line(argc, argv, "velloma", usage);
  platform_start_terminal();
  platform_start_sound();
  return platform_main(velloma_body);
}
