// The commands of crvnta-data, each run in the railroad's folder (the current directory) on the
// arguments after its name. Each returns the program's exit status: 0 done, 1 a problem with the
// railroad or its files (told on standard error), 2 a wrong command line.
#pragma once

#include <string>
#include <vector>

int data_export(const std::vector<std::string>& args);
int data_check(const std::vector<std::string>& args);
int data_import(const std::vector<std::string>& args);
int data_apply_reports(const std::vector<std::string>& args);
/// The car status history as figures, and advice on the return bias.
int data_stats(const std::vector<std::string>& args);

/// One line on standard error, after the program's name.
void data_tool_say(const std::string& text);
/// A wrong command line: the line, a pointer to --help, status 2.
int data_tool_usage_error(const std::string& text);
