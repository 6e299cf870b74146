#pragma once
// A file of the report written whole into its temporary folder, or the cause of the failure.

#include <cstdio>
#include <filesystem>
#include <string>

class TOutFile {
 public:
  TOutFile() = default;
  TOutFile(const TOutFile&) = delete;
  TOutFile& operator=(const TOutFile&) = delete;
  ~TOutFile();

  // Opens a new file: never one that is there already, nor through a link put at its name.
  bool Open(const std::filesystem::path& Path);
  bool Write(const char* Data, size_t Size);
  bool Write(const std::string& Text) { return Write(Text.data(), Text.size()); }
  // Flushes what is buffered to the file, without waiting for the disk.
  bool Flush();
  // Flushes to the disk (fsync) and closes; false when anything written was lost.
  bool Close();
  bool Failed() const { return FErrno != 0; }
  int Cause() const { return FErrno; }  // the errno of the first failure, else 0
  // "cannot write Shown: cause".
  std::string Error(const std::string& Shown) const;

 private:
  bool Fail(int Why);
  std::FILE* FFile = nullptr;
  int FErrno = 0;
};
