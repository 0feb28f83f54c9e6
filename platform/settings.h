// The programs' settings: environment variables, read only here (see DESIGN.md's table).
#pragma once

#include <string>

/// The text of the setting `name`, or empty when it is not set.
std::string setting_text(const char* name);
