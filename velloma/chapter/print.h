// Printing a chapter and the help screen, both opened from the viewer's key loop.
#pragma once

#include <string>
#include <string_view>

/// The print dialogue; only Y or y prints the chapter, whole and from its first line, as one
/// print job, then puts INFILE back for the viewer. A failing printer stops the print and
/// leaves its notice for the status bar. Reads INFILE, FILENAME, MENUSTR, CC; changes TEMPSTR.
void PRINTIT();
/// The framed blue full screen of the help text, in fixed colours; leaves the window inside the
/// frame.
void PLAINBOX();
/// The help screen until a key; returns with U = "~", the status bar drawn, the text area clear.
/// Reads MAINTEXT, MAINBACK, WINTEXT, WINBACK; changes U.
void HELP();
/// The status bar's report of a failed print, at most one row wide: the lead-in shortens first,
/// then the reason keeps its end, where the cause stands.
std::string print_failure_notice(std::string_view reason);
