/*
 * Writes one file through stdio on top of a descriptor opened with POSIX open. The first failure's
 * errno is kept in FErrno, and from then on Write and Flush refuse to do anything. Callers open,
 * write, optionally flush, then call Close, which alone confirms the data reached the disk. The
 * destructor closes without syncing and reports nothing.
 */
#include "report/out_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TOutFile::~TOutFile() {
  if (FFile) std::fclose(FFile);
}

bool TOutFile::Open(const std::filesystem::path& Path) {
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (Fd < 0) return Fail(errno);
  // If fdopen fails, the descriptor is still open and is closed here; the FILE would otherwise own
  // it.
  FFile = ::fdopen(Fd, "wb");
  if (!FFile) {
    Fail(errno);
    ::close(Fd);
  }
  return FFile != nullptr;
}

bool TOutFile::Write(const char* Data, size_t Size) {
  if (!FFile || FErrno) return false;
  // A zero-size write skips fwrite entirely, so an empty string never fails.
  if (Size > 0 && std::fwrite(Data, 1, Size, FFile) != Size) return Fail(errno);
  return true;
}

bool TOutFile::Flush() {
  if (!FFile || FErrno) return false;
  // Fail returns false, so a failed flush both records its errno and reports false.
  return std::fflush(FFile) == 0 || Fail(errno);
}

bool TOutFile::Close() {
  if (!FFile) return false;
  // errno is saved before fclose, which may overwrite it, so a failed flush or fsync reports its
  // own cause.
  const bool Flushed = std::fflush(FFile) == 0 && ::fsync(::fileno(FFile)) == 0;
  const int Why = errno;
  const bool Closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!Flushed) return Fail(Why);
  if (!Closed) return Fail(errno);
  // Even when closing succeeds, an earlier failed write still makes Close return false.
  return FErrno == 0;
}

std::string TOutFile::Error(const std::string& Shown) const {
  return "cannot write " + Shown + ": " + std::strerror(FErrno);
}

bool TOutFile::Fail(int Why) {
  // Only the first failure is kept. A call that failed without setting errno records EIO, so
  // Failed() still turns true.
  if (FErrno == 0) FErrno = Why ? Why : EIO;
  return false;
}
