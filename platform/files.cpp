// The open-file table and the DOS-name file operations. Reads go through a large buffer so a long
// file reads at the speed of a sequential scan. Writes go straight to the file, and a write that
// fails is cut back off the file, so the caller can retry the same write and the file holds it
// once.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fd_write.h"
#include "platform/file_steps.h"

void (*files_before_change)() = nullptr;

namespace {

constexpr int file_slots = 16;
constexpr size_t read_buffer_size = 64 * 1024;
constexpr char end_of_file_code = 26;

struct file_slot {
  bool used = false;
  uint32_t generation = 0;
  file_mode mode = file_mode::read;
  std::string dos_name;   // as the program named it: the device name of its faults
  std::string path;       // the file it means
  std::string temp_path;  // replace mode: where it is written until the rename
  int fd = -1;
  bool synced = false;  // replace mode: flushed and closed, waiting for the rename
  std::vector<char> buffer;
  size_t pos = 0, len = 0;
  int64_t buffer_offset = 0;  // file offset of buffer[0]
  bool at_end = false;        // end of file or code 26 reached
};

file_slot slots[file_slots];
uint32_t generation_counter = 0;

file_slot* slot_of(const text_file& file) {
  if (file.slot < 0 || file.slot >= file_slots) return nullptr;
  file_slot& f = slots[file.slot];
  if (!f.used || f.generation != file.generation) return nullptr;
  return &f;
}

bool fail(device_fault& fault, const std::string& name, int err) {
  device_fault_set(fault, name, err);
  fault.reason = name + ": " + fault.reason;
  return false;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The fault of a name that stands for something other than a regular file.
bool not_a_file(device_fault& fault, const std::string& name, mode_t mode) {
  fail(fault, name, S_ISDIR(mode) ? EISDIR : ENXIO);
  fault.reason = name + ": " + file_kind(mode) + ", not a file";
  return false;
}

// A file written here under its own name must be a file of its own: a link or a special file in
// its place is refused before anything is written, and so is a second name of another file when
// the write would cut that file back.
bool own_file(device_fault& fault, const std::string& name, const struct stat& st, bool cut_back) {
  if (!S_ISREG(st.st_mode)) return not_a_file(fault, name, st.st_mode);
  if (cut_back && st.st_nlink > 1) {
    fail(fault, name, EMLINK);
    fault.reason = name + ": " + file_second_name;
    return false;
  }
  return true;
}

bool own_file_or_none(device_fault& fault, const std::string& name, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || fail(fault, name, errno);
  return own_file(fault, name, st, false);
}

// Refills the buffer; false with errno on a read fault. At the end of the file len stays 0.
bool refill(file_slot& f) {
  f.buffer_offset += static_cast<int64_t>(f.len);
  f.pos = f.len = 0;
  for (;;) {
    ssize_t n = ::read(f.fd, f.buffer.data(), f.buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    f.len = static_cast<size_t>(n);
    return true;
  }
}

bool is_stop(unsigned char ch) {
  return ch == '\n' || ch == '\r' || ch == end_of_file_code;
}

// The index of the first line end or code 26 in bytes[0, count), or count. Eight bytes at a time
// while none of them is a control code, so a long file is scanned at memory speed.
size_t find_stop(const char* bytes, size_t count) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  size_t i = 0;
  while (i < count) {
    while (i + 8 <= count) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      // A byte below 27 sets its high bit here (the classic "has less than" test).
      if (((word - ones * (end_of_file_code + 1)) & ~word & highs) != 0) break;
      i += 8;
    }
    size_t stop = i + 8 < count ? i + 8 : count;
    for (; i < stop; ++i)
      if (is_stop(static_cast<unsigned char>(bytes[i]))) return i;
  }
  return count;
}

void release(file_slot& f) {
  if (f.fd >= 0) {
    if (f.mode != file_mode::read) file_step();
    ::close(f.fd);
  }
  if (f.mode == file_mode::replace && !f.temp_path.empty()) {
    file_step();
    ::unlink(f.temp_path.c_str());
  }
  std::vector<char> keep;
  keep.swap(f.buffer);
  uint32_t generation = f.generation;
  f = file_slot{};
  f.buffer.swap(keep);
  f.generation = generation;
}

}  // namespace

void file_step() {
  if (files_before_change) files_before_change();
}

const char* file_kind(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

int make_folder(const std::string& folder, bool follow_links, std::string& why) {
  struct stat st;
  int found = follow_links ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
  // A link the user made (a folder moved to another disk) is the user's choice; one that
  // anybody else put there is not.
  if (found == 0 && S_ISLNK(st.st_mode) && st.st_uid == ::geteuid())
    found = ::stat(folder.c_str(), &st);
  if (found == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    why = folder + ": " + file_kind(st.st_mode) +
          (S_ISLNK(st.st_mode) ? " of another user, not a folder" : ", not a folder");
    return S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
  }
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const int err = make_folder(folder.substr(0, slash), follow_links, why);
    if (err != 0) return err;
  }
  file_step();
  if (::mkdir(folder.c_str(), 0755) == 0) {
    sync_folder(folder_of(folder));  // the new folder's entry in its parent
    return 0;
  }
  const int err = errno;
  if (err == EEXIST) return make_folder(folder, follow_links, why);  // made meanwhile
  why = folder + ": " + std::strerror(err);
  return err;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string temporary_path(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(::getpid()) + ".partial";
}

int open_temporary(const std::string& temp) {
  // Made anew, never opened through a name already there: whatever stands under it (what an
  // earlier process of this number left, or a planted link) goes first.
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  file_step();
  int fd = ::open(temp.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST) {
    file_step();
    ::unlink(temp.c_str());
    file_step();
    fd = ::open(temp.c_str(), flags, 0644);
  }
  return fd;
}

bool write_temporary(const std::string& temp, const std::function<bool(int fd)>& fill, int& err) {
  int fd = open_temporary(temp);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = fill(fd);
  if (ok) {
    file_step();
    ok = ::fsync(fd) == 0;
  }
  err = ok ? 0 : errno;
  file_step();
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    file_step();
    ::unlink(temp.c_str());
  }
  return ok;
}

void sync_folder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  file_step();
  ::fsync(dir);
  ::close(dir);
}

std::string file_resolve_name(std::string_view dos_name) {
  std::string name(dos_name);
  if (name.empty() || name.find('/') != std::string::npos || exists(name)) return name;
  std::string best;
  if (DIR* dir = ::opendir(".")) {
    while (dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || entry->d_name < best))
        best = entry->d_name;
    }
    ::closedir(dir);
  }
  return best.empty() ? name : best;
}

bool file_open(text_file& file, std::string_view dos_name, file_mode mode, device_fault& fault) {
  std::string name(dos_name);
  if (file_is_open(file)) file_abandon(file);
  int index = -1;
  for (int i = 0; i < file_slots; ++i) {
    if (!slots[i].used) {
      index = i;
      break;
    }
  }
  if (index < 0) return fail(fault, name, EMFILE);
  if (name.empty()) return fail(fault, name, ENOENT);

  file_slot& f = slots[index];
  f.mode = mode;
  f.dos_name = name;
  f.path = file_resolve_name(name);
  // A file the program writes is its own: the open never follows a link, and a created file is
  // cut back only once it is known to be a regular file with no other name.
  const std::string path = f.path;
  if (mode == file_mode::replace && !own_file_or_none(fault, name, path)) {
    release(f);
    return false;
  }
  switch (mode) {
    case file_mode::read:
      // A FIFO or a device must not hold the open.
      f.fd = ::open(f.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      break;
    case file_mode::create:
      // A FIFO without a reader fails at once.
      file_step();
      f.fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
      break;
    case file_mode::replace:
      f.temp_path = temporary_path(f.path);
      f.fd = open_temporary(f.temp_path);
      break;
  }
  if (f.fd < 0) {
    int err = errno;
    f.temp_path.clear();
    release(f);
    struct stat st;
    if (mode == file_mode::read && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return not_a_file(fault, name, st.st_mode);  // a socket does not open at all
    if (mode == file_mode::create && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return not_a_file(fault, name, st.st_mode);
    return fail(fault, name, err);
  }
  if (mode != file_mode::replace) {
    struct stat st;
    if (::fstat(f.fd, &st) != 0) {
      int err = errno;
      release(f);
      return fail(fault, name, err);
    }
    if (!own_file(fault, name, st, mode == file_mode::create)) {
      release(f);
      return false;
    }
  }
  if (mode == file_mode::create) {
    file_step();
    if (::ftruncate(f.fd, 0) != 0) {
      int err = errno;
      release(f);
      return fail(fault, name, err);
    }
  }
  if (mode == file_mode::read && f.buffer.size() != read_buffer_size)
    f.buffer.resize(read_buffer_size);
  if (mode != file_mode::replace) ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  f.used = true;
  f.generation = ++generation_counter;
  file.slot = index;
  file.generation = f.generation;
  return true;
}

bool file_is_open(const text_file& file) {
  return slot_of(file) != nullptr;
}

read_result file_read_line(text_file& file, std::string& line, size_t keep, device_fault& fault,
                           bool* longer) {
  line.clear();
  if (longer) *longer = false;
  file_slot* f = slot_of(file);
  if (!f || f->mode != file_mode::read) {
    fail(fault, f ? f->dos_name : std::string(), EBADF);
    return read_result::error;
  }
  if (f->at_end) return read_result::end;
  bool any = false;
  for (;;) {
    if (f->pos == f->len) {
      if (!refill(*f)) {
        fail(fault, f->dos_name, errno);
        return read_result::error;
      }
      if (f->len == 0) {
        f->at_end = true;
        return any ? read_result::line : read_result::end;
      }
    }
    const char* start = f->buffer.data() + f->pos;
    size_t avail = f->len - f->pos;
    size_t i = find_stop(start, avail);
    size_t room = keep - line.size();
    if (i > room && longer) *longer = true;
    line.append(start, i < room ? i : room);
    if (i > 0) any = true;
    f->pos += i;
    if (i == avail) continue;
    char stop = start[i];
    ++f->pos;
    if (stop == end_of_file_code) {
      f->at_end = true;
      return any ? read_result::line : read_result::end;
    }
    if (stop == '\r') {  // a CR LF pair is one line end
      if (f->pos == f->len) {
        if (!refill(*f)) {
          fail(fault, f->dos_name, errno);
          return read_result::error;
        }
      }
      if (f->pos < f->len && f->buffer[f->pos] == '\n') ++f->pos;
    }
    return read_result::line;
  }
}

int64_t file_tell(const text_file& file) {
  const file_slot* f = slot_of(file);
  if (!f) return -1;
  return f->buffer_offset + static_cast<int64_t>(f->pos);
}

bool file_seek(text_file& file, int64_t offset, device_fault& fault) {
  file_slot* f = slot_of(file);
  if (!f || f->mode != file_mode::read) return fail(fault, f ? f->dos_name : "", EBADF);
  if (offset >= f->buffer_offset && offset <= f->buffer_offset + static_cast<int64_t>(f->len)) {
    f->pos = static_cast<size_t>(offset - f->buffer_offset);
    f->at_end = false;
    return true;
  }
  if (::lseek(f->fd, offset, SEEK_SET) < 0) return fail(fault, f->dos_name, errno);
  f->buffer_offset = offset;
  f->pos = f->len = 0;
  f->at_end = false;
  return true;
}

int64_t file_size(const text_file& file, device_fault& fault) {
  const file_slot* f = slot_of(file);
  struct stat st;
  if (!f) return fail(fault, "", EBADF), -1;
  if (::fstat(f->fd, &st) != 0) return fail(fault, f->dos_name, errno), -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t file_read_at(const text_file& file, int64_t offset, char* into, size_t count,
                     device_fault& fault) {
  const file_slot* f = slot_of(file);
  if (!f || f->mode != file_mode::read) return fail(fault, f ? f->dos_name : "", EBADF), -1;
  size_t got = 0;
  while (got < count) {
    ssize_t n = ::pread(f->fd, into + got, count - got, static_cast<off_t>(offset) + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(fault, f->dos_name, errno), -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

bool file_write(text_file& file, std::string_view bytes, device_fault& fault) {
  file_slot* f = slot_of(file);
  if (!f || f->mode == file_mode::read || f->fd < 0)
    return fail(fault, f ? f->dos_name : "", EBADF);
  off_t before = ::lseek(f->fd, 0, SEEK_CUR);
  if (!fd_write_or_take_back(f->fd, bytes, before, file_step))
    return fail(fault, f->dos_name, errno);
  return true;
}

bool file_write_line(text_file& file, std::string_view line, device_fault& fault) {
  std::string text;
  text.reserve(line.size() + 2);
  text.append(line);
  text.append("\r\n");
  return file_write(file, text, fault);
}

bool file_close(text_file& file, device_fault& fault) {
  file_slot* f = slot_of(file);
  if (!f) {
    file.slot = -1;
    return true;
  }
  if (f->mode == file_mode::replace) {
    if (!f->synced) {
      file_step();
      if (::fsync(f->fd) != 0) return fail(fault, f->dos_name, errno);
      file_step();
      if (::close(f->fd) != 0) {
        int err = errno;
        std::string name = f->dos_name;
        f->fd = -1;
        // The written data may be lost; the caller must write the file again.
        release(*f);
        file.slot = -1;
        return fail(fault, name, err);
      }
      f->fd = -1;
      f->synced = true;
    }
    file_step();
    if (::rename(f->temp_path.c_str(), f->path.c_str()) != 0)
      return fail(fault, f->dos_name, errno);
    sync_folder(folder_of(f->path));
    f->temp_path.clear();
  } else if (f->mode == file_mode::create && f->fd >= 0) {
    file_step();
    ::fsync(f->fd);
  }
  release(*f);
  file.slot = -1;
  return true;
}

namespace {

bool exists_no_follow(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Copies `from` to `to` through a temporary file beside `to`, flushed before its rename; false
// with errno on a fault, leaving no temporary file.
bool copy_file(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  const std::string temp = temporary_path(to);
  int err = 0;
  bool ok = write_temporary(
      temp,
      [in](int out) {
        std::vector<char> buffer(read_buffer_size);
        for (;;) {
          ssize_t n = ::read(in, buffer.data(), buffer.size());
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return n == 0;
          if (!fd_write_or_take_back(out, std::string_view(buffer.data(), static_cast<size_t>(n)),
                                     -1, file_step))
            return false;
        }
      },
      err);
  ::close(in);
  if (ok) {
    file_step();
    ok = ::rename(temp.c_str(), to.c_str()) == 0;
    err = errno;
    if (!ok) {
      file_step();
      ::unlink(temp.c_str());
    }
  }
  errno = err;
  return ok;
}

// Makes the folder and its missing parents as make_folder() does; a fault is on the device
// `name`, in make_folder's words.
bool folder_made(const std::string& folder, const std::string& name, device_fault& fault) {
  std::string why;
  const int err = make_folder(folder, false, why);
  if (err == 0) return true;
  fail(fault, name, err);
  fault.reason = why;
  return false;
}

}  // namespace

bool file_keep_copy(std::string_view dos_name, const std::string& folder,
                    const std::string& kept_name, std::string& kept_as, device_fault& fault) {
  kept_as.clear();
  const std::string name(dos_name);
  const std::string path = file_resolve_name(name);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? true : fail(fault, name, errno);
  // A link, a folder or a device under the name: replacing it loses no file's contents.
  if (!S_ISREG(st.st_mode)) return true;

  const std::string dir = folder_of(path);
  const std::string keep_dir = dir == "." ? folder : dir + "/" + folder;
  if (!folder_made(keep_dir, name, fault)) return false;

  for (int n = 1; n <= 999; ++n) {
    const std::string target =
        keep_dir + "/" + kept_name + (n > 1 ? "." + std::to_string(n) : std::string());
    file_step();
    if (::link(path.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) continue;
      if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP &&
          errno != ENOSYS)
        return fail(fault, name, errno);
      // No hard links here: a copy under a name still free.
      if (exists_no_follow(target)) continue;
      if (!copy_file(path, target)) return fail(fault, name, errno);
    }
    sync_folder(folder_of(target));
    kept_as = target;
    return true;
  }
  return fail(fault, name, EEXIST);
}

bool file_make_folder(const std::string& folder, device_fault& fault) {
  return folder_made(folder, folder, fault);
}

void files_remove_stale_temporaries() {
  DIR* dir = ::opendir(".");
  if (!dir) return;
  const std::string suffix = ".partial";
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= suffix.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const size_t dot = stem.rfind('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == stem.size() || dot + 10 < stem.size())
      continue;
    if (stem.find_first_not_of("0123456789", dot + 1) != std::string::npos) continue;
    const long pid = std::stol(stem.substr(dot + 1));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    file_step();
    ::unlink(name.c_str());
  }
}

void file_abandon(text_file& file) {
  if (file_slot* f = slot_of(file)) release(*f);
  file.slot = -1;
}

void files_close_all() {
  for (file_slot& f : slots)
    if (f.used) release(f);
}

void files_close_all_except(const text_file& keep) {
  for (int i = 0; i < file_slots; ++i)
    if (slots[i].used && (i != keep.slot || slots[i].generation != keep.generation))
      release(slots[i]);
}
