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
  const std::string name(base);
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
      std::string(extension).find('/') != std::string::npos)
    return fail(fault, folder, "\"" + name + "\"", EINVAL);
  const std::string dir = folder.empty() ? "." : folder;
  std::string why;
  int err = make_folder(dir, whose == new_file_folder::named, why);
  if (err != 0) {
    device_fault_set(fault, folder, err);
    fault.reason = why;
    return false;
  }

  const std::string temp = temporary_path(dir + "/" + name + std::string(extension));
  const bool written_whole = write_temporary(
      temp, [bytes](int fd) { return fd_write_or_take_back(fd, bytes, -1, file_step); }, err);
  if (!written_whole) return fail(fault, folder, temp, err);

  for (int n = 1; n <= max_suffix; ++n) {
    std::string path = dir + "/" + name;
    if (n > 1) path += "-" + std::to_string(n);
    path += extension;
    err = rename_no_replace(temp, path);
    if (err == 0) {
      sync_folder(dir);
      written = path;
      return true;
    }
    if (err != EEXIST) break;
  }
  file_step();
  ::unlink(temp.c_str());
  return fail(fault, folder, dir + "/" + name + std::string(extension), err);
}
