// The raw and text renderings, piece by piece and whole, and the choice among the three formats.
// Each works on a finished print_job (or a piece and the state of the job before it) and has
// no other input: no settings, no files, no device.
#include "platform/printer_render.h"

#include "platform/printer_pdf.h"

namespace {

const char* const form_feed = "\f";

}  // namespace

std::string print_piece_raw(const print_piece& piece) {
  switch (piece.kind) {
    case print_piece::text:
      return piece.bytes;
    case print_piece::setup_code:
      return piece.line_end ? piece.bytes + "\r\n" : piece.bytes;
    case print_piece::train_start:
      break;
  }
  return std::string();
}

std::string print_piece_text(const print_piece& piece, text_render_state& state) {
  switch (piece.kind) {
    case print_piece::text: {
      if (piece.bytes.empty()) return std::string();
      const bool new_sheet = state.train_pending && state.trains > 1;
      state.train_pending = false;
      return new_sheet ? form_feed + piece.bytes : piece.bytes;
    }
    case print_piece::setup_code:
      break;
    case print_piece::train_start:
      ++state.trains;
      state.train_pending = true;
      break;
  }
  return std::string();
}

std::string print_job_raw(const print_job& job) {
  std::string bytes;
  for (const print_piece& piece : job.pieces) bytes += print_piece_raw(piece);
  return bytes;
}

std::string print_job_text(const print_job& job) {
  std::string bytes;
  text_render_state state;
  for (const print_piece& piece : job.pieces) bytes += print_piece_text(piece, state);
  return bytes;
}

bool print_job_render(const print_job& job, print_format format, paper_size paper,
                      std::string& bytes, std::string& error) {
  switch (format) {
    case print_format::raw:
      bytes = print_job_raw(job);
      return true;
    case print_format::text:
      bytes = print_job_text(job);
      return true;
    case print_format::pdf:
      if (print_job_pdf(job, paper, bytes, error)) return true;
      error = "PDF: " + error;
      return false;
  }
  error = "unknown print format";
  return false;
}

bool print_job_has_text(const print_job& job) {
  for (const print_piece& piece : job.pieces)
    if (piece.kind == print_piece::text && !piece.bytes.empty()) return true;
  return false;
}
