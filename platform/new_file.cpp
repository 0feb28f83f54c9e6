// New files in a folder. The temporary name carries the process id, so two programs writing
// into one folder never meet there; the final name is given with a rename that refuses to
// replace (or, where the file system lacks it, a hard link), so a name taken meanwhile by
// anyone is skipped, never overwritten.
#include "platform/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fd_write.h"
#include "platform/file_steps.h"

namespace {

constexpr int max_suffix = 9999;

bool fail(device_fault& fault, const std::string& folder, const std::string& what, int err) {
  device_fault_set(fault, folder, err);
  fault.reason = what + ": " + fault.reason;
  return false;
}

// Gives `from` the name `to` unless `to` exists: 0, or the error (EEXIST when the name is
// taken).
int rename_no_replace(const std::string& from, const std::string& to) {
  file_step();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  file_step();
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

bool file_write_new(const std::string& folder, std::string_view base, std::string_view extension,
                    std::string_view bytes, std::string& written, device_fault& fault,
                    new_file_folder whose) {
  std::vector<std::string> paths;
  if (!file_write_new_set(folder, base, {{extension, bytes}}, paths, fault, whose)) return false;
  written = paths.front();
  return true;
}

bool file_write_new_set(const std::string& folder, std::string_view base,
                        const std::vector<new_file_part>& parts, std::vector<std::string>& written,
                        device_fault& fault, new_file_folder whose) {
  const std::string name(base);
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos)
    return fail(fault, folder, "\"" + name + "\"", EINVAL);
  for (const new_file_part& part : parts) {
    if (part.extension.find('/') != std::string_view::npos)
      return fail(fault, folder, "\"" + name + std::string(part.extension) + "\"", EINVAL);
  }
  const std::string dir = folder.empty() ? "." : folder;
  std::string why;
  int err = make_folder(dir, whose == new_file_folder::named, why);
  if (err != 0) {
    device_fault_set(fault, folder, err);
    fault.reason = why;
    return false;
  }

  std::vector<std::string> temps;
  auto remove_all = [](const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      file_step();
      ::unlink(path.c_str());
    }
  };
  for (const new_file_part& part : parts) {
    const std::string temp = temporary_path(dir + "/" + name + std::string(part.extension));
    const std::string_view bytes = part.bytes;
    const bool written_whole = write_temporary(
        temp, [bytes](int fd) { return fd_write_or_take_back(fd, bytes, -1, file_step); }, err);
    if (!written_whole) {
      remove_all(temps);
      return fail(fault, folder, temp, err);
    }
    temps.push_back(temp);
  }

  for (int n = 1; n <= max_suffix; ++n) {
    std::string stem = dir + "/" + name;
    if (n > 1) stem += "-" + std::to_string(n);
    // A name of the set taken by any file, even one of another kind, passes the whole set on.
    bool taken = false;
    for (const new_file_part& part : parts) {
      struct stat st;
      taken = taken || ::lstat((stem + std::string(part.extension)).c_str(), &st) == 0;
    }
    if (taken) continue;
    std::vector<std::string> given;
    err = 0;
    for (size_t i = 0; i < parts.size() && err == 0; ++i) {
      const std::string path = stem + std::string(parts[i].extension);
      err = rename_no_replace(temps[i], path);
      if (err == 0) given.push_back(path);
    }
    if (err == 0) {
      sync_folder(dir);
      written = std::move(given);
      return true;
    }
    // A name taken meanwhile by another program: the files already given this name go back to
    // their temporary names, and the set tries the next name.
    for (size_t i = 0; i < given.size(); ++i) {
      file_step();
      if (::rename(given[i].c_str(), temps[i].c_str()) != 0) {
        remove_all(given);
        err = errno;
        break;
      }
    }
    if (err != EEXIST) break;
  }
  remove_all(temps);
  const std::string first = parts.empty() ? std::string() : std::string(parts[0].extension);
  return fail(fault, folder, dir + "/" + name + first, err);
}
