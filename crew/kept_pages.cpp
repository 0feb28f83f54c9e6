// One set of pages per catalogue: the catalogue and the answers rendered from it so far. The
// watcher makes a new set when a reading finds the folder changed and swaps it in under a lock
// held for the swap alone; a request takes the set in force and renders into it what it lacks.
// A request still holding the old set finishes with it; the set goes when the last one lets go.
#include "crew/kept_pages.h"

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// With the system telling of changes, the files it names are all that is looked at again. A
// look now and then catches what it cannot tell (a change made on another computer to a shared
// folder): the folder is listed again when its own time has changed, and once a minute in any
// case. Without the system telling, the folder is listed twice a second.
constexpr int look_told_ms = 3000;
constexpr int look_untold_ms = 500;
constexpr auto list_told_every = std::chrono::seconds(60);
// Rendered pages kept per catalogue, in bytes of body; past it the set starts afresh, so no
// walk through every page of years of sessions can make the server grow without end.
constexpr size_t kept_bytes_most = 8 * 1024 * 1024;

constexpr uint32_t paperwork_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t folder_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

struct page_set {
  std::shared_ptr<const catalogue> pages;
  std::mutex lock;  // over `answers` and `bytes`
  std::unordered_map<std::string, std::shared_ptr<const kept_answer>> answers;
  size_t bytes = 0;
};

}  // namespace

struct kept_pages {
  std::string railroad_folder;
  void (*dress)(MHD_Response*) = nullptr;

  std::mutex current_lock;  // held only to take or swap `current`
  std::shared_ptr<page_set> current;

  // The watcher's own.
  paperwork_memo memo;
  int notify_fd = -1, wake_fd = -1;
  int folder_watch = -1, paperwork_watch = -1;
  std::string watched;  // the PAPERWORK folder under watch
  std::string stamp;    // its identity and times at the last reading
  std::chrono::steady_clock::time_point listed_at;
  std::atomic<bool> stopping{false};
  std::thread watcher;
};

kept_answer::~kept_answer() {
  if (response) MHD_destroy_response(response);
}

namespace {

// The PAPERWORK folder watched as it is now: a new one (made, renamed) replaces the old.
void watch_folders(kept_pages& k, const std::string& paperwork) {
  if (k.notify_fd < 0) return;
  if (k.folder_watch < 0)
    k.folder_watch = inotify_add_watch(k.notify_fd, k.railroad_folder.c_str(), folder_events);
  if (paperwork == k.watched && k.paperwork_watch >= 0) return;
  if (k.paperwork_watch >= 0) inotify_rm_watch(k.notify_fd, k.paperwork_watch);
  k.paperwork_watch =
      paperwork.empty() ? -1 : inotify_add_watch(k.notify_fd, paperwork.c_str(), paperwork_events);
  k.watched = paperwork;
}

// What the system told of since the last reading: the names of files in PAPERWORK/, or that
// the folder is to be listed again (PAPERWORK/ made, renamed or gone, or events lost).
struct told {
  std::vector<std::string> names;
  bool list_again = false;
};

void take_events(kept_pages& k, told& news) {
  alignas(inotify_event) char events[4096];
  ssize_t got;
  while ((got = ::read(k.notify_fd, events, sizeof events)) > 0) {
    for (const char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        news.list_again = true;
      } else if (event->wd == k.paperwork_watch && k.paperwork_watch >= 0) {
        if (event->len > 0)
          news.names.emplace_back(event->name);
        else
          news.list_again = true;  // the folder itself moved or went
      } else if (event->wd == k.folder_watch && k.folder_watch >= 0) {
        // The railroad's own files are not the pages' concern.
        if (event->len == 0 || ::strcasecmp(event->name, "PAPERWORK") == 0) news.list_again = true;
      }
    }
  }
}

// The identity and times of a folder: when they are as they were, no file was added, removed
// or renamed in it.
std::string folder_stamp(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

// Reads the folder again (only the files the memo does not know as they are; with `names`,
// only those are looked at in the folder) and, when the catalogue differs, puts a new set of
// pages in place.
void read_again(kept_pages& k, std::vector<std::string>* names = nullptr) {
  const std::string paperwork = paperwork_folder_of(k.railroad_folder);
  if (paperwork != k.watched) names = nullptr;  // a folder not read before is listed whole
  watch_folders(k, paperwork);
  k.stamp = folder_stamp(paperwork);
  if (!names) k.listed_at = std::chrono::steady_clock::now();
  catalogue read;
  read.etag = "\"0\"";
  if (paperwork.empty()) {
    k.memo = paperwork_memo{};  // a folder made later is listed afresh
  } else {
    if (names) {
      std::sort(names->begin(), names->end());
      names->erase(std::unique(names->begin(), names->end()), names->end());
    }
    read = paperwork_read(paperwork, &k.memo, names);
  }
  // `current` changes on this thread alone: it is read here without the lock.
  if (k.current && read.etag == k.current->pages->etag) return;
  auto set = std::make_shared<page_set>();
  set->pages = std::make_shared<const catalogue>(std::move(read));
  std::lock_guard<std::mutex> hold(k.current_lock);
  k.current.swap(set);
}

void watch(kept_pages& k) {
  while (!k.stopping) {
    pollfd fds[2] = {{k.wake_fd, POLLIN, 0}, {k.notify_fd, POLLIN, 0}};
    const bool telling = k.notify_fd >= 0 && k.paperwork_watch >= 0;
    const int ready =
        ::poll(fds, k.notify_fd >= 0 ? 2 : 1, telling ? look_told_ms : look_untold_ms);
    if (k.stopping) break;
    told news;
    if (ready > 0 && (fds[1].revents & POLLIN)) take_events(k, news);
    if (!telling || news.list_again) {
      read_again(k);
    } else if (!news.names.empty()) {
      read_again(k, &news.names);
    } else if (ready == 0 && (folder_stamp(paperwork_folder_of(k.railroad_folder)) != k.stamp ||
                              std::chrono::steady_clock::now() - k.listed_at >= list_told_every)) {
      read_again(k);
    }
  }
}

// The body's own copy lives as long as the library's answer, which may outlive the page set.
void let_go_of_body(void* body) {
  delete static_cast<std::shared_ptr<const std::string>*>(body);
}

std::shared_ptr<const kept_answer> make_answer(kept_pages& k, const catalogue& pages,
                                               std::string_view path) {
  auto answer = std::make_shared<kept_answer>();
  crew_page(pages, path, answer->reply);
  answer->body = std::make_shared<const std::string>(std::move(answer->reply.body));
  auto* body = new std::shared_ptr<const std::string>(answer->body);
  answer->response = MHD_create_response_from_buffer_with_free_callback_cls(
      (*body)->size(), const_cast<char*>((*body)->data()), &let_go_of_body, body);
  if (!answer->response) {
    let_go_of_body(body);
    return nullptr;
  }
  k.dress(answer->response);
  const crew_reply& reply = answer->reply;
  if (!reply.content_type.empty())
    MHD_add_response_header(answer->response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            reply.content_type.c_str());
  if (!reply.etag.empty())
    MHD_add_response_header(answer->response, MHD_HTTP_HEADER_ETAG, reply.etag.c_str());
  return answer;
}

}  // namespace

kept_pages* kept_pages_start(const std::string& railroad_folder, void (*dress)(MHD_Response*)) {
  auto k = std::make_unique<kept_pages>();
  k->railroad_folder = railroad_folder;
  k->dress = dress;
  k->notify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);  // without it, the looks alone
  k->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (k->wake_fd < 0) {
    if (k->notify_fd >= 0) ::close(k->notify_fd);
    return nullptr;
  }
  read_again(*k);
  try {
    k->watcher = std::thread(watch, std::ref(*k));
  } catch (const std::system_error&) {
    ::close(k->wake_fd);
    if (k->notify_fd >= 0) ::close(k->notify_fd);
    return nullptr;
  }
  return k.release();
}

void kept_pages_stop(kept_pages* k) {
  if (!k) return;
  k->stopping = true;
  const uint64_t one = 1;
  if (::write(k->wake_fd, &one, sizeof one) < 0) {
    // The eventfd cannot be full: the watcher wakes at its next look at the latest.
  }
  k->watcher.join();
  ::close(k->wake_fd);
  if (k->notify_fd >= 0) ::close(k->notify_fd);
  delete k;
}

std::shared_ptr<const catalogue> kept_pages_catalogue(kept_pages& k) {
  std::lock_guard<std::mutex> hold(k.current_lock);
  return k.current->pages;
}

std::shared_ptr<const kept_answer> kept_pages_answer(kept_pages& k, std::string_view path) {
  std::shared_ptr<page_set> set;
  {
    std::lock_guard<std::mutex> hold(k.current_lock);
    set = k.current;
  }
  std::string key(path);
  {
    std::lock_guard<std::mutex> hold(set->lock);
    auto at = set->answers.find(key);
    if (at != set->answers.end()) return at->second;
  }
  std::shared_ptr<const kept_answer> answer = make_answer(k, *set->pages, path);
  // Only the pages that exist are kept: any other address would be a way to fill the memory.
  if (!answer || answer->reply.status != 200) return answer;
  std::lock_guard<std::mutex> hold(set->lock);
  if (set->bytes + answer->body->size() > kept_bytes_most) {
    set->answers.clear();
    set->bytes = 0;
  }
  auto [at, added] = set->answers.emplace(std::move(key), answer);
  if (added) set->bytes += answer->body->size();
  return at->second;
}
