// The hand-over to CUPS, in four steps on the connection libcups keeps for us
// (CUPS_HTTP_DEFAULT): find the queue and see that it is not stopped; create the job and send its
// document; then ask for the job's state until CUPS is printing it or has printed it. The queue's
// and the job's states come from IPP Get-Printer-Attributes and Get-Job-Attributes, whose
// messages are CUPS's own words for what is wrong.
#include "platform/print_cups.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <time.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

struct dest_deleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct ipp_deleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using ipp_ptr = std::unique_ptr<ipp_t, ipp_deleter>;

std::string text_of(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return text ? text : "";
}

// All values of a keyword attribute, joined by blanks, "none" left out.
std::string keywords_of(ipp_t* response, const char* name) {
  std::string out;
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0; attr && i < ippGetCount(attr); ++i) {
    const char* word = ippGetString(attr, i, nullptr);
    if (!word || std::string_view(word) == "none") continue;
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

int integer_of(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  return attr ? ippGetInteger(attr, 0) : 0;
}

// One IPP request on the queue (and a job of it, when job_id is not 0), asking for `wanted`.
ipp_ptr ask(ipp_op_t op, const std::string& printer_uri, int job_id,
            std::initializer_list<const char*> wanted) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printer_uri.c_str());
  if (job_id != 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  std::vector<const char*> names(wanted);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
  ipp_ptr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    response.reset();
  return response;
}

// "the printer's message (its reasons)", whichever of the two it has.
std::string printer_words(const std::string& printer_uri) {
  ipp_ptr printer = ask(IPP_OP_GET_PRINTER_ATTRIBUTES, printer_uri, 0,
                        {"printer-state-message", "printer-state-reasons"});
  if (!printer) return cupsLastErrorString();
  const std::string message = text_of(printer.get(), "printer-state-message");
  const std::string reasons = keywords_of(printer.get(), "printer-state-reasons");
  if (message.empty()) return reasons;
  return reasons.empty() ? message : message + " (" + reasons + ")";
}

}  // namespace

print_cups_result print_cups_send(const std::string& queue, const std::string& title,
                                  const char* mime, std::string_view document, int wait_ms,
                                  const std::function<bool(int ms)>& pause) {
  print_cups_result r;
  r.error = EIO;
  const std::string where = queue.empty() ? "cups" : "cups:" + queue;

  // The queue, and whether it is stopped: a stopped queue would keep the job and print it
  // when started again, besides the job the retry sends.
  std::unique_ptr<cups_dest_t, dest_deleter> dest(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr));
  if (!dest) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) r.error = ENOENT;
    r.reason = where + ": " + cupsLastErrorString();
    // Without a server libcups finds no queue either; the missing server is the cause to show.
    http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                  5000, nullptr);
    if (server)
      httpClose(server);
    else
      r.reason = where + ": no CUPS server at " + cupsServer() + ": " + cupsLastErrorString();
    return r;
  }
  const std::string name = dest->name;
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  char assembled[1024];
  if (!uri) {
    httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost",
                     0, "/printers/%s", name.c_str());
    uri = assembled;
  }
  const std::string printer_uri = uri;
  const std::string on = "cups:" + name;
  ipp_ptr printer = ask(IPP_OP_GET_PRINTER_ATTRIBUTES, printer_uri, 0, {"printer-state"});
  if (printer && integer_of(printer.get(), "printer-state") == IPP_PSTATE_STOPPED) {
    r.reason = on + " is stopped: " + printer_words(printer_uri);
    return r;
  }

  // The job and its one document.
  r.job_id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), 0, nullptr);
  if (r.job_id == 0) {
    r.reason = on + ": " + cupsLastErrorString();
    return r;
  }
  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), r.job_id, title.c_str(), mime,
                                1) == HTTP_STATUS_CONTINUE;
  for (size_t at = 0; sent && at < document.size(); at += 65536) {
    const std::string_view part = document.substr(at, 65536);
    sent =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, part.data(), part.size()) == HTTP_STATUS_CONTINUE;
  }
  // The document is finished in any case, so the connection is ready for the next request.
  const bool finished =
      cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!sent || !finished) {
    r.reason = on + ": " + cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), r.job_id, 0);
    return r;
  }

  // Watched until CUPS is on it. A job it stops, or that waits on a queue stopped meanwhile,
  // is cancelled, so the retry is the only copy; an aborted or cancelled one is gone already.
  const int step_ms = 50;
  for (int waited = 0;; waited += step_ms) {
    ipp_ptr job = ask(IPP_OP_GET_JOB_ATTRIBUTES, printer_uri, r.job_id,
                      {"job-state", "job-state-reasons", "job-printer-state-message"});
    if (!job) {
      r.reason = on + ": " + cupsLastErrorString();
      return r;
    }
    const int state = integer_of(job.get(), "job-state");
    const std::string reasons = keywords_of(job.get(), "job-state-reasons");
    if (state == IPP_JSTATE_PROCESSING || state == IPP_JSTATE_COMPLETED) {
      r.delivered = true;
      return r;
    }
    const bool queue_stopped = reasons.find("printer-stopped") != std::string::npos;
    if (state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_CANCELED ||
        state == IPP_JSTATE_ABORTED || queue_stopped) {
      if (state == IPP_JSTATE_STOPPED || queue_stopped)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), r.job_id, 0);
      std::string words = text_of(job.get(), "job-printer-state-message");
      if (queue_stopped) words = printer_words(printer_uri);
      if (words.empty()) words = reasons;
      const char* what = queue_stopped                  ? " is stopped: "
                         : state == IPP_JSTATE_CANCELED ? " cancelled the job: "
                         : state == IPP_JSTATE_ABORTED  ? " aborted the job: "
                                                        : " stopped the job: ";
      r.reason = on + what + words;
      return r;
    }
    if (waited >= wait_ms) {  // pending behind other jobs, or held: CUPS has it
      r.delivered = true;
      return r;
    }
    if (!pause(step_ms)) {
      cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), r.job_id, 0);
      r.error = EINTR;
      r.reason = on + ": stopped";
      return r;
    }
  }
}
