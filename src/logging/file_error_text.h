#pragma once
// The message of a file operation that failed, as the logs and the memo give it:
// Can't write log file "LogFiles/DataLog_....log": No space left on device.

#include <cstring>
#include <string>

inline std::string FileErrorText(const char* What, const std::string& FileName, int Errno) {
  return std::string(What) + " \"" + FileName + "\": " + std::strerror(Errno);
}
