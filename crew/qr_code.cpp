// Half blocks draw two rows of modules in one row of text, so the code stays square on a
// terminal whose cells are about twice as high as wide.
#include "crew/qr_code.h"

#include <qrencode.h>

namespace {

constexpr int quiet_zone = 4;  // modules of light border the code needs around it

}  // namespace

std::string qr_code_text(std::string_view text, qr_drawing drawing) {
  std::string data(text);
  QRcode* code = QRcode_encodeString(data.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (!code) return {};
  const int width = code->width;
  auto dark = [&](int x, int y) {
    x -= quiet_zone;
    y -= quiet_zone;
    if (x < 0 || y < 0 || x >= width || y >= width) return false;
    return (code->data[y * width + x] & 1) != 0;
  };
  const int side = width + 2 * quiet_zone;
  std::string out;
  if (drawing == qr_drawing::ascii) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) out += dark(x, y) ? "##" : "  ";
      out += '\n';
    }
  } else {
    for (int y = 0; y < side; y += 2) {
      if (drawing == qr_drawing::blocks_coloured) out += "\x1b[30;47m";
      for (int x = 0; x < side; ++x) {
        bool top = dark(x, y), bottom = y + 1 < side && dark(x, y + 1);
        out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
      }
      if (drawing == qr_drawing::blocks_coloured) out += "\x1b[0m";
      out += '\n';
    }
  }
  QRcode_free(code);
  return out;
}
