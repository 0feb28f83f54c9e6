// A QR code of an address, drawn with text so a phone's camera can read it off the terminal.
#pragma once

#include <string>
#include <string_view>

enum class qr_drawing {
  blocks_coloured,  ///< UTF-8 half blocks, black on white by colour codes (a terminal)
  blocks,           ///< UTF-8 half blocks, dark modules as blocks (a file, a light background)
  ascii,            ///< "##" for a dark module, two blanks for a light one (no UTF-8)
};

/// The lines of the code of `text` with its quiet zone, each ended by a line feed; empty when
/// the text cannot be encoded.
std::string qr_code_text(std::string_view text, qr_drawing drawing);
