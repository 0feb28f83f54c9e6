// velloma: the manual reader.
#include "platform/platform.h"
#include "velloma/reader.h"

int main() {
  platform_start_terminal();
  platform_start_sound();
  return platform_main(velloma_body);
}
