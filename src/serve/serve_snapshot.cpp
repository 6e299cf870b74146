/*
 * Splits a data-log record into fields named by the data log's column header, and reads the steady
 * clock that every thread shares.
 */
#include "serve/serve_snapshot.h"

#include <chrono>

#include "logging/u_logging.h"

namespace {

// Trims spaces only; an empty or all-space text gives an empty string.
std::string Trimmed(const std::string& Text) {
  const size_t First = Text.find_first_not_of(' ');
  if (First == std::string::npos) return "";
  return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

std::vector<std::string> SplitAtCommas(const std::string& Text) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (size_t Comma; (Comma = Text.find(',', Start)) != std::string::npos; Start = Comma + 1)
    Parts.push_back(Trimmed(Text.substr(Start, Comma - Start)));
  Parts.push_back(Trimmed(Text.substr(Start)));
  return Parts;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SplitDataRecord(const std::string& Record) {
  // The header starts with "**" above the stamp; the record with an empty field before " ,".
  const std::vector<std::string> Names = SplitAtCommas(DataLogColumnHeader);
  const std::vector<std::string> Values = SplitAtCommas(Record);
  std::vector<std::pair<std::string, std::string>> Fields;
  for (size_t K = 1; K < Names.size() && K < Values.size(); ++K)
    if (!Names[K].empty()) Fields.emplace_back(Names[K], Values[K]);
  return Fields;
}

// steady_clock never runs backwards, so the difference between two readings is elapsed time even
// when the system clock is set.
int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
