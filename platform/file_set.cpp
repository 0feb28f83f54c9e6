// The files of a set are staged in .REPLACING under their places in the list (1, 2, ...), so no
// name of the railroad's own has to be spelled in a path there; READY holds the names they
// replace, one a line.
#include "platform/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_steps.h"
#include "platform/files.h"

namespace {

const std::string staging = ".REPLACING";
const std::string ready = staging + "/READY";

std::string staged(size_t index) {
  return staging + "/" + std::to_string(index + 1);
}

bool write_whole(const std::string& path, const std::string& bytes, int& err) {
  return write_temporary(
      path,
      [&](int fd) {
        size_t done = 0;
        while (done < bytes.size()) {
          file_step();
          const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return false;
          done += static_cast<size_t>(n);
        }
        return true;
      },
      err);
}

bool read_whole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Removes the staging folder and whatever stands in it.
void drop_staging() {
  DIR* dir = ::opendir(staging.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    file_step();
    ::unlink((staging + "/" + name).c_str());
  }
  ::closedir(dir);
  file_step();
  ::rmdir(staging.c_str());
  sync_folder(".");
}

// Renames every staged file that is still there over the name it replaces, then drops READY
// and the folder. Run again after a crash it does the rest.
bool finish(const std::string& list, int& err) {
  size_t index = 0, start = 0;
  err = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    const std::string target = list.substr(start, end - start);
    start = end + 1;
    const std::string from = staged(index++);
    struct stat st;
    if (target.empty() || ::lstat(from.c_str(), &st) != 0) continue;
    file_step();
    if (::rename(from.c_str(), target.c_str()) != 0) {
      err = errno;
      return false;
    }
  }
  sync_folder(".");
  file_step();
  ::unlink(ready.c_str());
  drop_staging();
  return true;
}

}  // namespace

void file_set_recover() {
  struct stat st;
  if (::lstat(staging.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  std::string list;
  int err = 0;
  if (::lstat(ready.c_str(), &st) == 0 && S_ISREG(st.st_mode) && read_whole(ready, list))
    finish(list, err);
  else
    drop_staging();
}

bool file_set_replace(const std::vector<file_set_entry>& files, device_fault& fault) {
  file_set_recover();  // what an earlier run left
  if (!file_make_folder(staging, fault)) return false;
  std::string list;
  int err = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!write_whole(staged(i), files[i].bytes, err)) {
      drop_staging();
      device_fault_set(fault, files[i].name, err);
      return false;
    }
    list += file_resolve_name(files[i].name) + "\n";
  }
  sync_folder(staging);
  // The moment of replacing: READY appears whole, by its rename.
  const std::string temp = temporary_path(ready);
  if (!write_whole(temp, list, err)) {
    drop_staging();
    device_fault_set(fault, files.empty() ? staging : files[0].name, err);
    return false;
  }
  file_step();
  if (::rename(temp.c_str(), ready.c_str()) != 0) {
    err = errno;
    drop_staging();
    device_fault_set(fault, staging, err);
    return false;
  }
  sync_folder(staging);
  if (!finish(list, err)) {
    device_fault_set(fault, staging, err);
    return false;
  }
  return true;
}
