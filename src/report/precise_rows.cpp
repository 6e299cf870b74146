#include "report/precise_rows.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "analysis/swing_row_reader.h"

namespace {

// A row's real time as the record's stamp gives it, read with the row's own offset from UTC (the
// console's zone, whatever the zone of the machine that makes the report).
TRealTimeMs StampAsRowTime(TLogTimeMs LocalTime, const TSwingRow& Row) {
  return LocalTime - static_cast<int64_t>(Row.UtcOffsetMinutes) * 60000;
}

}  // namespace

std::string SwingRowPathOf(const std::string& LogPath) {
  return std::filesystem::path(LogPath).replace_extension(SwingRowExtension).string();
}

bool TPreciseRows::ReadBeside(const std::string& LogPath, std::vector<TBadLine>& Problems) {
  const std::string Path = SwingRowPathOf(LogPath);
  std::error_code Ec;
  if (Path == LogPath || !std::filesystem::is_regular_file(Path, Ec)) return false;
  TSwingRowFile F = ReadSwingRowFile(Path);
  for (TBadLine& B : F.BadLines) Problems.push_back(std::move(B));
  if (!F.Problem.empty()) {
    Problems.push_back({Path, 0, F.Problem + "; the data log's figures are used", false});
    return false;
  }
  constexpr int64_t Margin = 24 * 3600 * 1000;
  const TRealTimeMs Earliest = From > INT64_MIN + Margin ? From - Margin : INT64_MIN;
  const TRealTimeMs Latest = To < INT64_MAX - Margin ? To + Margin : INT64_MAX;
  std::erase_if(F.Rows, [&](const TSwingRow& R) {
    return R.RealTimeMs == 0 || R.RealTimeMs < Earliest || R.RealTimeMs >= Latest;
  });
  if (F.Rows.empty()) return false;
  const auto Earlier = [](const TSwingRow& A, const TSwingRow& B) { return A.RealTimeMs < B.RealTimeMs; };
  // A console writes its rows in time order: sorting (and its buffer) only for a file that is not.
  if (!std::is_sorted(F.Rows.begin(), F.Rows.end(), Earlier)) std::stable_sort(F.Rows.begin(), F.Rows.end(), Earlier);
  F.Rows.shrink_to_fit();
  FQueues.push_back({std::move(F.Rows), 0});
  ++FFiles;
  return true;
}

bool TPreciseRows::Match(TLogTimeMs LocalTime, TSwingRow& Row) {
  const TSwingRow* Best = nullptr;
  int64_t BestDistance = RowMatchToleranceMs + 1;
  for (TQueue& Q : FQueues) {
    // Rows earlier than the record by more than the tolerance have no record left to pair with.
    while (Q.Next < Q.Rows.size() &&
           Q.Rows[Q.Next].RealTimeMs < StampAsRowTime(LocalTime, Q.Rows[Q.Next]) - RowMatchToleranceMs)
      ++Q.Next;
    for (size_t K = Q.Next; K < Q.Rows.size(); ++K) {
      const int64_t D = Q.Rows[K].RealTimeMs - StampAsRowTime(LocalTime, Q.Rows[K]);
      if (D > RowMatchToleranceMs) break;
      if (std::llabs(D) < BestDistance) BestDistance = std::llabs(D), Best = &Q.Rows[K];
    }
  }
  if (Best) {
    ++FMatched;
    Row = *Best;
    // A row pairs with one record only: the rows up to it are done.
    for (TQueue& Q : FQueues)
      if (Q.Next < Q.Rows.size() && Best >= &Q.Rows[Q.Next] && Best <= &Q.Rows.back())
        Q.Next = static_cast<size_t>(Best - Q.Rows.data()) + 1;
  }
  std::erase_if(FQueues, [](const TQueue& Q) { return Q.Next >= Q.Rows.size(); });
  return Best != nullptr;
}
