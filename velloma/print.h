// Printing a chapter and the help screen, both opened from the viewer's key loop.
#pragma once

#include <string>
#include <string_view>

/// The print dialogue; only Y or y prints the chapter, whole and from its first line.
void PRINTIT();
/// The framed blue full screen of the help text, in fixed colours.
void PLAINBOX();
/// The help screen until a key; returns with U = "~", the status bar drawn, the text area clear.
void HELP();
/// The status bar's report of a failed print, at most one row wide: the lead-in shortens first,
/// then the reason keeps its end, where the cause stands.
std::string print_failure_notice(std::string_view reason);
