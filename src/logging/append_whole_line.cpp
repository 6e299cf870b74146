#include "logging/append_whole_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Writes Text to Fd to its end: 0, or the errno of the write that failed (ENOSPC for a write that
// took nothing).
int WriteAll(int Fd, std::string_view Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return N < 0 ? errno : ENOSPC;
    Done += static_cast<size_t>(N);
  }
  return 0;
}

}  // namespace

TLineAppend AppendWholeLine(const std::string& FileName, std::string_view Line, std::string_view Header) {
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (Fd < 0) return {errno, "Can't open log file"};
  struct stat St {};
  const off_t SizeBefore = ::fstat(Fd, &St) == 0 ? St.st_size : -1;
  int Err = 0;
  if (!Header.empty() && SizeBefore == 0) {
    Err = WriteAll(Fd, Header);
    if (Err == 0) Err = WriteAll(Fd, "\n");
  }
  if (Err == 0) Err = WriteAll(Fd, Line);
  if (Err != 0) {
    // Take back a partial line so the file never holds half a record.
    struct stat After {};
    if (SizeBefore >= 0 && ::fstat(Fd, &After) == 0 && After.st_size > SizeBefore) {
      const int Restored = ::ftruncate(Fd, SizeBefore);
      static_cast<void>(Restored);
    }
    ::close(Fd);
    return {Err, "Can't write log file"};
  }
  if (::close(Fd) != 0) return {errno, "Can't close log file"};
  return {};
}
