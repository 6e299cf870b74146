/*
 * Names the swing row file after the data log and appends one formatted row to it through the
 * logging object.
 */
#include "logging/swing_row_log.h"

#include <string_view>

std::string SwingRowFileName(const std::string& DataLogFileName) {
  std::string Name = DataLogFileName;
  constexpr std::string_view DataLogExtension = ".log";
  // "DataLog_x.log" becomes "DataLog_x.csv"; a name without ".log" keeps it whole, so "a.txt"
  // gives "a.txt.csv".
  if (Name.size() >= DataLogExtension.size() &&
      Name.compare(Name.size() - DataLogExtension.size(), DataLogExtension.size(), DataLogExtension) == 0)
    Name.resize(Name.size() - DataLogExtension.size());
  return Name + SwingRowExtension;
}

void TSwingRowLog::Append(const std::string& DataLogFileName, const TSwingRow& Row) {
  FFileName = SwingRowFileName(DataLogFileName);
  FLine.clear();
  AppendSwingRow(Row, FLine);
  FLogging.AddToSwingRows(FFileName, FLine);
}
