// Settings come from the environment of the process.
#include "platform/settings.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

std::string setting_text(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

namespace {

// The paper of the user's locale: glibc knows each locale's paper height (279 mm for Letter,
// 297 for A4). A locale that is not installed tells nothing, and A4 stays.
paper_size locale_paper() {
  locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return paper_size::a4;
  // The height comes as a 32-bit word in the place of the pointer; the rest of it is not set.
  const auto word = reinterpret_cast<uintptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale));
  const auto height = static_cast<int>(static_cast<uint32_t>(word));
  ::freelocale(locale);
  return height == 279 ? paper_size::letter : paper_size::a4;
}

// LPT1 in this form names a CUPS queue, or with nothing after it the default destination.
constexpr const char* cups_prefix = "cups:";

bool same(const std::string& value, const char* word) {
  return ::strcasecmp(value.c_str(), word) == 0;
}

}  // namespace

printer_settings printer_settings_read() {
  printer_settings s;
  const std::string lpt1 = setting_text("LPT1");
  s.to_cups = lpt1.rfind(cups_prefix, 0) == 0;
  s.to_command = !s.to_cups && !lpt1.empty() && lpt1[0] == '|';
  const std::string format = setting_text("LPT1_FORMAT");
  if (format.empty()) {
    // A queue that is handed printer codes prints blank pages (or none); PDF prints everywhere.
    s.format = s.to_cups || s.to_command ? print_format::pdf : print_format::raw;
  } else if (same(format, "raw")) {
    s.format = print_format::raw;
  } else if (same(format, "text")) {
    s.format = print_format::text;
  } else if (same(format, "pdf")) {
    s.format = print_format::pdf;
  } else {
    s.error = "LPT1_FORMAT is \"" + format + "\"; use raw, text or pdf";
  }
  const std::string paper = setting_text("LPT1_PAPER");
  if (paper.empty()) {
    s.paper = locale_paper();
  } else if (same(paper, "a4")) {
    s.paper = paper_size::a4;
  } else if (same(paper, "letter")) {
    s.paper = paper_size::letter;
  } else if (s.error.empty()) {
    s.error = "LPT1_PAPER is \"" + paper + "\"; use a4 or letter";
  }
  if (s.to_cups) {
    s.target = lpt1.substr(std::string_view(cups_prefix).size());
  } else if (s.to_command) {
    s.target = lpt1.substr(1);
    if (s.target.find_first_not_of(" \t") == std::string::npos && s.error.empty())
      s.error = "LPT1 is \"|\" without a command; for example LPT1='|lp'";
  } else if (!lpt1.empty()) {
    s.target = lpt1;
  } else {
    s.target = s.format == print_format::pdf ? "PRINTOUT" : "LPT1.PRN";
    s.default_target = true;
  }
  return s;
}
