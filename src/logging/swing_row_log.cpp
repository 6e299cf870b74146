#include "logging/swing_row_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/console_error.h"

namespace {

std::string Problem(const char* What, const std::string& FileName, int Errno) {
  return std::string(What) + " " + FileName + ": " + std::strerror(Errno);
}

}  // namespace

std::string SwingRowFileName(const std::string& DataLogFileName) {
  std::string Name = DataLogFileName;
  constexpr std::string_view DataLogExtension = ".log";
  if (Name.size() >= DataLogExtension.size() &&
      Name.compare(Name.size() - DataLogExtension.size(), DataLogExtension.size(), DataLogExtension) == 0)
    Name.resize(Name.size() - DataLogExtension.size());
  return Name + SwingRowExtension;
}

void TSwingRowLog::Append(const std::string& DataLogFileName, const TSwingRow& Row) {
  FFileName = SwingRowFileName(DataLogFileName);
  const int Fd = ::open(FFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (Fd < 0) {
    const int Err = errno;
    ++FWriteErrors;
    throw EInOutError(Problem("Can't open swing row file", FFileName, Err));
  }
  struct stat St {};
  const off_t SizeBefore = ::fstat(Fd, &St) == 0 ? St.st_size : -1;
  FLine.clear();
  if (SizeBefore == 0) {
    FLine += SwingRowHeader;
    FLine += '\n';
  }
  AppendSwingRow(Row, FLine);
  FLine += '\n';
  size_t Done = 0;
  while (Done < FLine.size()) {
    const ssize_t N = ::write(Fd, FLine.data() + Done, FLine.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      const int Err = N < 0 ? errno : ENOSPC;
      if (Done > 0 && SizeBefore >= 0) {
        const int Restored = ::ftruncate(Fd, SizeBefore);
        static_cast<void>(Restored);
      }
      ::close(Fd);
      ++FWriteErrors;
      throw EInOutError(Problem("Can't write swing row file", FFileName, Err));
    }
    Done += static_cast<size_t>(N);
  }
  if (::close(Fd) != 0) {
    const int Err = errno;
    ++FWriteErrors;
    throw EInOutError(Problem("Can't close swing row file", FFileName, Err));
  }
  ++FRows;
}
