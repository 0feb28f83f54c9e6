// The pages the server hands out, kept. A thread of its own reads the kept paperwork again when
// PAPERWORK/ changes (told by the system, looked at every few seconds besides), parsing only the
// files that are new or changed, and puts the new catalogue in place in one step; requests never
// wait for a reading. Each page is rendered once from a catalogue, at its first request, and its
// answer then handed out as it is, body and headers, until the catalogue changes.
#pragma once

#include <microhttpd.h>

#include <memory>
#include <string>
#include <string_view>

#include "crew/pages.h"
#include "crew/paperwork.h"

/// A page as rendered and the library's answer made of it once, queued for every request of it
/// without copying the body again.
struct kept_answer {
  crew_reply reply;                         ///< its body moved into `body`
  std::shared_ptr<const std::string> body;  ///< the answer's, as long as the library holds it
  MHD_Response* response = nullptr;
  kept_answer() = default;
  kept_answer(const kept_answer&) = delete;
  kept_answer& operator=(const kept_answer&) = delete;
  ~kept_answer();
};

struct kept_pages;

/// Reads the kept paperwork of `railroad_folder` and starts watching it. `dress` adds the
/// server's own headers to every answer made; null when no thread can be started.
kept_pages* kept_pages_start(const std::string& railroad_folder, void (*dress)(MHD_Response*));
/// Stops watching and frees what no request holds any longer.
void kept_pages_stop(kept_pages* pages);
/// The answer to the page address `path` (crew_page's addresses); null when the library could
/// not make one (out of memory).
std::shared_ptr<const kept_answer> kept_pages_answer(kept_pages& pages, std::string_view path);
/// The catalogue the pages show now.
std::shared_ptr<const catalogue> kept_pages_catalogue(kept_pages& pages);
