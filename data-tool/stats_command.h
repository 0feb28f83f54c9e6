// crvnta-data stats: the railroad's history as figures, and advice on the return bias.
#pragma once

/// Runs "stats" with the arguments after the subcommand's name; the program's exit status.
int data_tool_stats(int argc, const char* const* argv);

/// The usage lines of "stats" for the program's --help.
extern const char data_tool_stats_usage[];
