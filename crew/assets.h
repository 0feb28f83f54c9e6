// The one stylesheet and the one script of the pages, served from the program itself: the
// layout room has no internet, and the pages' security policy allows nothing from elsewhere.
#pragma once

#include <string_view>

extern const std::string_view crew_stylesheet;
extern const std::string_view crew_script;
