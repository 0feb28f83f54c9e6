// A train's set-outs are the cars its wheeler list leaves at customers or hands to the
// interchange; its pick-ups those it takes from customers or brings back from the interchange.
#include "history/train_work.h"

#include <sys/stat.h>

#include "crvnta/console/console.h"
#include "paperwork/paperwork.h"
#include "paperwork/paperwork_json.h"

namespace {

bool is_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void history_read_train_work(const std::string& folder, history_session& session) {
  session.paperwork = false;
  session.trains.clear();
  const std::string kept = (folder.empty() ? std::string(".") : folder) + "/" + paperwork_folder +
                           "/" + job_name(job_kind::wheelers, std::to_string(session.number));
  std::string newest;
  for (int copy = 1;; ++copy) {
    std::string path = kept + (copy == 1 ? "" : "-" + std::to_string(copy)) + ".json";
    if (!is_file(path)) break;
    newest = path;
  }
  paperwork_document document;
  std::string error;
  if (newest.empty() || !paperwork_read_file(newest, document, error)) return;
  if (document.kind != job_kind::wheelers) return;
  session.paperwork = true;
  for (const paperwork_part& part : document.parts) {
    if (!part.train) continue;
    history_train_work train;
    train.number = part.train->number;
    train.code = paperwork_trimmed(part.train->code);
    train.name = paperwork_trimmed(part.train->name);
    for (const paperwork_line& line : part.lines) {
      if (!line.car) continue;
      if (line.car->role == car_role::pick_up) {
        ++train.pickups;
      } else {
        ++train.setouts;
      }
    }
    session.trains.push_back(train);
  }
}
