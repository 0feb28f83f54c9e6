// Printing a chapter and the help screen, both opened from the viewer's key loop.
#pragma once

/// The print dialogue; only Y or y prints the chapter, whole and from its first line.
void PRINTIT();
/// The framed blue full screen of the help text, in fixed colours.
void PLAINBOX();
/// The help screen until a key; returns with U = "~", the status bar drawn, the text area clear.
void HELP();
