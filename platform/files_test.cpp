#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/new_file.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"

namespace {

class FilesTest : public platform_test {};

std::vector<std::string> entries_starting(const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

std::vector<std::string> read_all(const std::string& name) {
  text_file file;
  device_fault fault;
  EXPECT_TRUE(file_open(file, name, file_mode::read, fault)) << fault.reason;
  std::vector<std::string> lines;
  std::string line;
  while (file_read_line(file, line, std::string::npos, fault) == read_result::line)
    lines.push_back(line);
  file_close(file, fault);
  return lines;
}

TEST_F(FilesTest, LinesEndAtCrLfLfOrCrAndCode26EndsTheFile) {
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"no last line end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"code 26 ends",
       "a\r\nb\x1a"
       "c\r\n",
       {"a", "b"}},
      {"code 26 alone", "a\r\n\x1a", {"a"}},
      {"NUL bytes are data", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_write_file("T.TXT", c.bytes);
    EXPECT_EQ(read_all("T.TXT"), c.lines);
  }
}

// The lines a reader of the rules above would find, one byte at a time.
std::vector<std::string> reference_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char ch = bytes[i];
    if (ch == '\x1a') break;
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      any = false;
      if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(ch);
    any = true;
  }
  if (any) lines.push_back(line);
  return lines;
}

// Each line as a reader keeping `keep` bytes gets it, with whether it was longer.
using kept_line = std::pair<std::string, bool>;

std::vector<kept_line> read_all_kept(const std::string& name, size_t keep) {
  text_file file;
  device_fault fault;
  EXPECT_TRUE(file_open(file, name, file_mode::read, fault)) << fault.reason;
  std::vector<kept_line> lines;
  std::string line;
  bool longer = false;
  while (file_read_line(file, line, keep, fault, &longer) == read_result::line) {
    EXPECT_LE(line.capacity(), keep < 4096 ? 4096 : keep) << "the reader held more than it kept";
    lines.emplace_back(line, longer);
  }
  file_close(file, fault);
  return lines;
}

std::vector<kept_line> cut_lines(const std::vector<std::string>& lines, size_t keep) {
  std::vector<kept_line> cut;
  for (const std::string& line : lines) cut.emplace_back(line.substr(0, keep), line.size() > keep);
  return cut;
}

TEST_F(FilesTest, EveryByteValueAtEveryPlaceSplitsAsByteByByte) {
  // Line ends and code 26 at every offset of an eight-byte word, among control codes, tabs
  // and bytes of 128 and more.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    size_t length = next() % 300;
    for (size_t i = 0; i < length; ++i) {
      unsigned pick = next() % 10;
      char ch = pick < 5   ? static_cast<char>('a' + next() % 26)
                : pick < 8 ? static_cast<char>(128 + next() % 128)
                           : static_cast<char>(next() % 32);
      if (ch == '\x1a' && next() % 4 != 0) ch = 'z';  // keep most files going past their first stop
      bytes.push_back(ch);
    }
    SCOPED_TRACE(round);
    test_write_file("R.TXT", bytes);
    ASSERT_EQ(read_all("R.TXT"), reference_lines(bytes));
    size_t keep = next() % 40;
    SCOPED_TRACE(keep);
    ASSERT_EQ(read_all_kept("R.TXT", keep), cut_lines(reference_lines(bytes), keep));
  }
}

TEST_F(FilesTest, AReaderKeepsItsShareOfALongLineAndReadsPastTheRest) {
  const std::string big(300 * 1024, 'x');  // across several read buffers
  struct {
    const char* name;
    std::string bytes;
    size_t keep;
    std::vector<kept_line> lines;
  } cases[] = {
      {"shorter than kept", "abc\r\nde\r\n", 4, {{"abc", false}, {"de", false}}},
      {"exactly kept", "abcd\r\n", 4, {{"abcd", false}}},
      {"one longer", "abcde\r\nf\r\n", 4, {{"abcd", true}, {"f", false}}},
      {"nothing kept", "ab\r\n\r\nc", 0, {{"", true}, {"", false}, {"", true}}},
      {"long line, then more",
       big + "\r\nnext\r\n",
       80,
       {{big.substr(0, 80), true}, {"next", false}}},
      {"long line to the end",
       "first\r\n" + big,
       10,
       {{"first", false}, {big.substr(0, 10), true}}},
      {"long line cut by code 26", big + "\x1a" + "after\r\n", 3, {{"xxx", true}}},
      {"CR LF split by the buffer end",
       std::string(64 * 1024 - 1, 'y') + "\r\nz",
       2,
       {{"yy", true}, {"z", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_write_file("T.TXT", c.bytes);
    EXPECT_EQ(read_all_kept("T.TXT", c.keep), c.lines);
  }
}

// A line of 100 MB (a sparse file of NUL bytes, then a short line) read in a child that may map
// only 64 MB more than it has: the reader keeps its share and reaches the next line.
TEST_F(FilesTest, AHundredMegabyteLineReadsUnderAMemoryLimit) {
  if (!test_memory_limits_work()) GTEST_SKIP() << "the sanitizer's own mappings exceed the limit";
  constexpr off_t line_bytes = 100 * 1024 * 1024;
  {
    int fd = ::open("HUGE.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, line_bytes), 0);
    ASSERT_EQ(::pwrite(fd, "\r\ntail\r\n", 8, line_bytes), 8);
    ::close(fd);
  }
  test_child_end end = test_run_in_child(
      [] {
        text_file file;
        device_fault fault;
        if (!file_open(file, "HUGE.TXT", file_mode::read, fault)) return 10;
        std::string line;
        bool longer = false;
        if (file_read_line(file, line, 80, fault, &longer) != read_result::line) return 11;
        if (line != std::string(80, '\0') || !longer) return 12;
        if (file_read_line(file, line, 80, fault, &longer) != read_result::line) return 13;
        if (line != "tail" || longer) return 14;
        if (file_read_line(file, line, 80, fault, &longer) != read_result::end) return 15;
        return 0;
      },
      64, 60);
  EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
  EXPECT_EQ(end.status, 0);
}

TEST_F(FilesTest, ALongFileReadsAcrossBufferEnds) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  test_write_file("LONG.TXT", bytes);
  std::vector<std::string> lines = read_all("LONG.TXT");
  ASSERT_EQ(lines.size(), 30000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 29999");
}

TEST_F(FilesTest, TellAndSeekReturnToALine) {
  test_write_file("T.TXT", "one\r\ntwo\r\nthree\r\n");
  text_file file;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "T.TXT", file_mode::read, fault));
  std::string line;
  file_read_line(file, line, std::string::npos, fault);
  int64_t second = file_tell(file);
  file_read_line(file, line, std::string::npos, fault);
  file_read_line(file, line, std::string::npos, fault);
  ASSERT_TRUE(file_seek(file, second, fault));
  ASSERT_EQ(file_read_line(file, line, std::string::npos, fault), read_result::line);
  EXPECT_EQ(line, "two");
  file_close(file, fault);
}

TEST_F(FilesTest, NamesMatchExactlyFirstThenWithoutCase) {
  test_write_file("lastrun.fil", "lower\r\n");
  EXPECT_EQ(read_all("LASTRUN.FIL"), std::vector<std::string>{"lower"});
  test_write_file("LASTRUN.FIL", "upper\r\n");
  EXPECT_EQ(read_all("LASTRUN.FIL"), std::vector<std::string>{"upper"});
}

TEST_F(FilesTest, AMissingFileIsAFaultNamingIt) {
  text_file file;
  device_fault fault;
  EXPECT_FALSE(file_open(file, "NOPE.DAT", file_mode::read, fault));
  EXPECT_EQ(fault.device, "NOPE.DAT");
  EXPECT_EQ(fault.code, ENOENT & 15);
  EXPECT_NE(fault.reason.find("NOPE.DAT"), std::string::npos);
  EXPECT_FALSE(file_is_open(file));
}

// What a name that is no regular file gives, opened in a child so that an open that blocks
// fails the test instead of holding it: the fault's code, or -1 when it opened, and its reason.
std::pair<int, std::string> open_in_child(const std::string& name) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-2, "no pipe"};
  test_child_end end = test_run_in_child(
      [&] {
        ::close(pipe_fds[0]);
        text_file file;
        device_fault fault;
        bool opened = file_open(file, name, file_mode::read, fault);
        std::string report = std::to_string(opened ? -1 : fault.code) + " " + fault.reason;
        if (::write(pipe_fds[1], report.data(), report.size()) < 0) return 2;
        return 0;
      },
      0, 10);
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
  ::close(pipe_fds[0]);
  if (!end.exited)
    return {-3, "the open did not come back (signal " + std::to_string(end.status) + ")"};
  size_t blank = report.find(' ');
  if (blank == std::string::npos) return {-4, report};
  return {std::stoi(report.substr(0, blank)), report.substr(blank + 1)};
}

TEST_F(FilesTest, ANameThatIsNoRegularFileIsAFaultAtOnce) {
  ASSERT_EQ(::mkfifo("FIFO.DAT", 0644), 0);
  ASSERT_EQ(::mkdir("DIR.DAT", 0755), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.DAT"), 0);
  ASSERT_EQ(::symlink("/dev/null", "NULL.DAT"), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = test_workdir() + "/SOCK.DAT";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct {
    const char* name;
    int code;
    const char* reason;
  } cases[] = {
      {"FIFO.DAT", ENXIO & 15, "FIFO.DAT: a FIFO, not a file"},
      {"fifo.dat", ENXIO & 15, "fifo.dat: a FIFO, not a file"},
      {"DIR.DAT", EISDIR & 15, "DIR.DAT: a directory, not a file"},
      {"ZERO.DAT", ENXIO & 15, "ZERO.DAT: a device, not a file"},
      {"NULL.DAT", ENXIO & 15, "NULL.DAT: a device, not a file"},
      {"/dev/null", ENXIO & 15, "/dev/null: a device, not a file"},
      {"SOCK.DAT", ENXIO & 15, "SOCK.DAT: a socket, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [code, reason] = open_in_child(c.name);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(reason, c.reason);
  }
  ::close(sock);
}

// A file created for writing (the run log) where a FIFO without a reader stands: a fault at once,
// not a wait for a reader that never comes.
TEST_F(FilesTest, AFileCreatedOverAFifoIsAFaultAtOnce) {
  ASSERT_EQ(::mkfifo("RUN.LOG", 0644), 0);
  test_child_end end = test_run_in_child(
      [] {
        text_file file;
        device_fault fault;
        if (file_open(file, "RUN.LOG", file_mode::create, fault)) return 10;
        return fault.reason == "RUN.LOG: a FIFO, not a file" ? 0 : 11;
      },
      0, 10);
  EXPECT_TRUE(end.exited) << "the open did not come back (signal " << end.status << ")";
  EXPECT_EQ(end.status, 0);
}

// Two processes replacing the same file at once: each writes its own temporary file, so the
// file ends up as one of them wrote it, whole, and both closes succeed.
TEST_F(FilesTest, TwoWritersOfOneFileNeverShareATemporaryFile) {
  test_write_file("CAR.1", "old\r\n");
  text_file file;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "CAR.1", file_mode::replace, fault));
  ASSERT_TRUE(file_write_line(file, "first writer, line 1", fault));
  test_child_end end = test_run_in_child(
      [] {
        text_file other;
        device_fault other_fault;
        if (!file_open(other, "CAR.1", file_mode::replace, other_fault)) return 10;
        if (!file_write_line(other, "second writer", other_fault)) return 11;
        return file_close(other, other_fault) ? 0 : 12;
      },
      0, 10);
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.status, 0);
  EXPECT_EQ(test_read_file("CAR.1"), "second writer\r\n");
  ASSERT_TRUE(file_write_line(file, "first writer, line 2", fault));
  ASSERT_TRUE(file_close(file, fault)) << fault.reason;
  EXPECT_EQ(test_read_file("CAR.1"), "first writer, line 1\r\nfirst writer, line 2\r\n");
}

TEST_F(FilesTest, OnlyTheTemporaryFilesOfEndedWritersAreRemoved) {
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string dead = std::to_string(ended), alive = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".CRVNTA.2." + dead + ".partial", true},
      {".LASTRUN.FIL." + dead + ".partial", true},
      {".CRVNTA.2." + alive + ".partial", false},  // its writer still runs
      {".CRVNTA.2." + own + ".partial", false},
      {"CRVNTA.2." + dead + ".partial", false},  // not one of ours: not hidden
      {".CRVNTA.2.partial", false},              // no process number
      {".CRVNTA.2.x" + dead + ".partial", false},
      {".CRVNTA.2." + dead + ".part", false},
  };
  for (const auto& c : cases) test_write_file(c.name, "x");
  files_remove_stale_temporaries();
  for (const auto& c : cases) EXPECT_EQ(test_file_exists(c.name), !c.removed) << c.name;
}

TEST_F(FilesTest, AReplacedFileAppearsOnlyWhenClosed) {
  test_write_file("CAR.1", "old\r\n");
  text_file file;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "CAR.1", file_mode::replace, fault));
  ASSERT_TRUE(file_write_line(file, "new", fault));
  EXPECT_EQ(test_read_file("CAR.1"), "old\r\n");
  ASSERT_TRUE(file_close(file, fault));
  EXPECT_EQ(test_read_file("CAR.1"), "new\r\n");
}

TEST_F(FilesTest, TheEndPathDropsAnUnfinishedReplacement) {
  test_write_file("CAR.1", "old\r\n");
  text_file file, log;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "CAR.1", file_mode::replace, fault));
  ASSERT_TRUE(file_write_line(file, "half", fault));
  ASSERT_TRUE(file_open(log, "RUN.LOG", file_mode::create, fault));
  ASSERT_TRUE(file_write(log, "x", fault));
  files_close_all();
  EXPECT_EQ(test_read_file("CAR.1"), "old\r\n");
  EXPECT_EQ(test_read_file("RUN.LOG"), "x");
  EXPECT_EQ(entries_starting(".CAR.1."), std::vector<std::string>{}) << "a temporary file left";
  EXPECT_FALSE(file_is_open(file));
  EXPECT_FALSE(file_is_open(log));
}

TEST_F(FilesTest, AClosedHandleNeverReachesTheFileThatReusedItsSlot) {
  text_file first, second;
  device_fault fault;
  ASSERT_TRUE(file_open(first, "A.TXT", file_mode::create, fault));
  files_close_all();
  ASSERT_TRUE(file_open(second, "B.TXT", file_mode::create, fault));
  EXPECT_FALSE(file_write(first, "stray", fault));
  file_close(second, fault);
  EXPECT_EQ(test_read_file("B.TXT"), "");
}

}  // namespace

// The files the programs name themselves and write in the railroad's folder, where a link, a
// FIFO or a second name of another file stands under the name: refused before anything is
// written, or (a replaced file) written beside and renamed over the name, so that whatever
// the name leads to is byte for byte as it was.
TEST_F(FilesTest, AWrittenFileNeverReachesWhatALinkOrASecondNameLeadsTo) {
  const std::string notes = "my precious notes\n";
  const std::string planted = "." + std::string("CAR.2.") + std::to_string(::getpid()) + ".partial";
  struct {
    const char* name;
    file_mode mode;
    const char* file;
    std::function<int()> make;
    const char* reason;  // empty: written, and the notes stay as they were
  } cases[] = {
      {"log over a link", file_mode::create, "RUN.LOG",
       [] { return ::symlink("NOTES.TXT", "RUN.LOG"); }, "RUN.LOG: a symbolic link, not a file"},
      {"log over a dangling link", file_mode::create, "RUN.LOG",
       [] { return ::symlink("NEW.TXT", "RUN.LOG"); }, "RUN.LOG: a symbolic link, not a file"},
      {"log over a second name", file_mode::create, "RUN.LOG",
       [] { return ::link("NOTES.TXT", "RUN.LOG"); },
       "RUN.LOG: a second name of another file, not one of its own"},
      {"replaced over a link", file_mode::replace, "CAR.2",
       [] { return ::symlink("NOTES.TXT", "CAR.2"); }, "CAR.2: a symbolic link, not a file"},
      {"replaced over a FIFO", file_mode::replace, "CAR.2", [] { return ::mkfifo("CAR.2", 0644); },
       "CAR.2: a FIFO, not a file"},
      {"replaced over a second name", file_mode::replace, "CAR.2",
       [] { return ::link("NOTES.TXT", "CAR.2"); }, ""},
      {"a link planted under the temporary name", file_mode::replace, "CAR.2",
       [&] { return ::symlink("NOTES.TXT", planted.c_str()); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_write_file("NOTES.TXT", notes);
    ASSERT_EQ(c.make(), 0);
    text_file file;
    device_fault fault;
    const bool opened = file_open(file, c.file, c.mode, fault);
    if (*c.reason != '\0') {
      EXPECT_FALSE(opened);
      EXPECT_EQ(fault.device, c.file);
      EXPECT_EQ(fault.reason, c.reason);
    } else {
      ASSERT_TRUE(opened) << fault.reason;
      EXPECT_TRUE(file_write_line(file, "new", fault));
      EXPECT_TRUE(file_close(file, fault)) << fault.reason;
      EXPECT_EQ(test_read_file(c.file), "new\r\n");
    }
    EXPECT_EQ(test_read_file("NOTES.TXT"), notes);
    EXPECT_FALSE(std::filesystem::exists("NEW.TXT")) << "a file was made through the link";
    for (const char* name : {c.file, planted.c_str(), "NOTES.TXT"}) std::filesystem::remove(name);
  }
}

// A FIFO under the run log's name with a reader at its other end is refused too, not written.
TEST_F(FilesTest, ALogOverAFifoWithAReaderIsRefused) {
  ASSERT_EQ(::mkfifo("RUN.LOG", 0644), 0);
  const int reader = ::open("RUN.LOG", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  text_file file;
  device_fault fault;
  EXPECT_FALSE(file_open(file, "RUN.LOG", file_mode::create, fault));
  EXPECT_EQ(fault.reason, "RUN.LOG: a FIFO, not a file");
  ::close(reader);
}

// A link of another user in place of one of the program's own folders (planted there by
// anyone who may write the railroad's folder), made as root: true when it stands.
bool plant_link(const char* target, const char* name) {
  constexpr uid_t nobody = 65534;
  return ::geteuid() == 0 && ::symlink(target, name) == 0 && ::lchown(name, nobody, nobody) == 0;
}

// The history folder the program keeps replaced files in is its own: another user's link in
// its place is refused and nothing is kept through it.
TEST_F(FilesTest, AKeptCopyNeverGoesThroughAPlantedLink) {
  ASSERT_EQ(::mkdir("elsewhere", 0755), 0);
  if (!plant_link("elsewhere", "HISTORY")) GTEST_SKIP() << "planting a link takes root";
  test_write_file("CAR.2", "old\r\n");
  std::string kept_as;
  device_fault fault;
  EXPECT_FALSE(file_keep_copy("CAR.2", "HISTORY", "CAR.2.stamp", kept_as, fault));
  EXPECT_EQ(fault.device, "CAR.2");
  EXPECT_EQ(fault.reason, "HISTORY: a symbolic link of another user, not a folder");
  EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
  ::unlink("HISTORY");
  EXPECT_TRUE(file_keep_copy("CAR.2", "HISTORY", "CAR.2.stamp", kept_as, fault)) << fault.reason;
  EXPECT_EQ(kept_as, "HISTORY/CAR.2.stamp");
}

// A new file goes into one of the program's own folders through a link only when the link is
// the user's own. A folder the user named in a setting is the user's choice, whoever's link.
TEST_F(FilesTest, ANewFileGoesThroughAPlantedLinkOnlyInAFolderTheUserNamed) {
  ASSERT_EQ(::mkdir("elsewhere", 0755), 0);
  if (!plant_link("elsewhere", "PAPERWORK")) GTEST_SKIP() << "planting a link takes root";
  std::string written;
  device_fault fault;
  EXPECT_FALSE(file_write_new("PAPERWORK", "SWITCHLIST-2", ".TXT", "x", written, fault));
  EXPECT_EQ(fault.device, "PAPERWORK");
  EXPECT_EQ(fault.reason, "PAPERWORK: a symbolic link of another user, not a folder");
  EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
  ASSERT_TRUE(file_write_new("PAPERWORK", "SWITCHLIST-2", ".pdf", "x", written, fault,
                             new_file_folder::named))
      << fault.reason;
  EXPECT_EQ(test_read_file("elsewhere/SWITCHLIST-2.pdf"), "x");
  ASSERT_EQ(::symlink("elsewhere", "OWN"), 0);  // the user's own link
  ASSERT_TRUE(file_write_new("OWN", "SWITCHLIST-2", ".TXT", "y", written, fault)) << fault.reason;
  EXPECT_EQ(test_read_file("elsewhere/SWITCHLIST-2.TXT"), "y");
}
