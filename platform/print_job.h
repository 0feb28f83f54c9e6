// A print job as data: the pieces of one printed list or chapter in the order the program sent
// them (text, set-up codes, a mark where each train's wheeler list starts), with its name and
// the title for the page foot. The printer keeps one (printer.h), the renderings turn it into
// bytes (printer_render.h, printer_pdf.h), and the sinks deliver it (printer_sinks.h).
#pragma once

#include <string>
#include <vector>

/// One piece of a print job, in the order the program sent them.
struct print_piece {
  enum kind_t {
    text,         ///< bytes to print: characters, CR LF line ends, a carriage return
    setup_code,   ///< printer set-up code `code` (1 narrow on, 2 narrow off, 3 heading on,
                  ///< 4 heading off), its bytes, and whether CR LF follows it
    train_start,  ///< a wheeler list's train starts here; `bytes` is the train's title
  } kind = text;
  int code = 0;
  bool line_end = false;
  std::string bytes;
};

/// A print job as the program made it.
struct print_job {
  std::string name;   ///< plain file name base, e.g. SWITCHLIST-2
  std::string title;  ///< shown at the foot of each PDF page, e.g. SWITCHLIST #2
  std::vector<print_piece> pieces;
};
