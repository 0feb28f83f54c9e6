// The one end path of both programs.
#include "platform/platform.h"

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/printer.h"

namespace {

bool ended = false;

void close_everything() {
  files_close_all();
  backend_speaker().stop();
  // Only a print that failed and was given up with Ctrl-C is still open here.
  printer_abandon_job();
  if (display* d = backend_display()) {
    d->flush();
    d->restore();
  }
}

}  // namespace

void platform_exit(int code) {
  if (!ended) {
    ended = true;
    close_everything();
    ended = false;  // the test harness runs many programs in one process
  }
  throw program_exit{code};
}

int platform_main(void (*body)()) {
  int code = 0;
  try {
    body();
    close_everything();
  } catch (const program_exit& e) {
    code = e.code;
  }
  return code;
}
