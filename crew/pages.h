// The web pages of the kept paperwork: which address shows what, and the HTML of each page. Every
// text from a kept file is turned from code page 437 into UTF-8 and HTML-escaped here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crew/paperwork.h"

struct crew_reply {
  int status = 200;
  std::string content_type;
  std::string body;
  std::string etag;                                          ///< empty for error pages
  std::vector<std::pair<std::string, std::string>> headers;  ///< more headers of the answer
};

/// The page at address `path` (already percent-decoded, without the query) from `pages`.
/// Addresses name sessions, lists and trains by number; none of them names a file.
void crew_page(const catalogue& pages, std::string_view path, crew_reply& reply);

/// The head of every page and the start of its body: the stylesheet and script, the ETag the
/// script watches and the page's key; `title` is HTML already; `extra` goes into the body tag
/// (the session and train the page's reports belong to). crew_page_end closes it.
std::string crew_page_start(const std::string& etag, const std::string& title,
                            const std::string& key, const char* main_class,
                            const std::string& extra = "");
extern const char crew_page_end[];

/// Bytes in code page 437 as UTF-8 text with &, <, >, " and ' escaped for HTML.
std::string html_text(std::string_view cp437);
/// UTF-8 text with the same characters escaped.
std::string html_utf8(std::string_view utf8);
