/*
 * Builds the CSV text of swing records and markers. The header puts the log's column names between
 * time and ScreenShot, and each record row follows the same order. Numbers are written in their
 * shortest form, with NaN as an empty cell and infinities as inf or -inf.
 */
#include "report/swings_csv.h"

#include <charconv>
#include <cmath>

namespace {

void AppendNumber(double V, std::string& Out) {
  if (std::isnan(V)) return;
  if (std::isinf(V)) {
    Out += V > 0 ? "inf" : "-inf";
    return;
  }
  char Text[32];
  std::to_chars_result R;
  // Whole values below 9e15 print as integers, so 3.0 becomes "3"; all other values take the
  // shortest form that reads back exactly.
  if (V == std::trunc(V) && std::fabs(V) < 9e15)
    R = std::to_chars(Text, Text + sizeof Text, static_cast<int64_t>(V));
  else
    R = std::to_chars(Text, Text + sizeof Text, V);
  Out.append(Text, R.ptr);
}

}  // namespace

std::string SwingsCsvHeader() {
  std::string H = "time";
  for (const std::string& Name : DataLogColumnNames()) H += "," + Name;
  return H + ",ScreenShot\n";
}

void AppendSwingsCsvRow(const TDataLogRecord& R, const TLocalZone& Zone, std::string& Out) {
  char Time[TLocalZone::IsoZonedTimeLength];
  Zone.FormatIsoTo(R.Time, Time);
  Out.append(Time, TLocalZone::IsoZonedTimeLength);
  for (const double V : R.Value) {
    Out += ',';
    AppendNumber(V, Out);
  }
  Out += R.ScreenShot ? ",1\n" : ",0\n";
}

std::string CsvCell(const std::string& Text) {
  // Cells without a comma, quote, CR or LF pass unchanged. Otherwise quotes are doubled and the
  // cell is quoted, so a"b becomes "a""b".
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
  std::string Q = "\"";
  for (const char C : Text) {
    if (C == '"') Q += '"';
    Q += C;
  }
  return Q + "\"";
}

std::string MarkersCsv(const std::vector<TDataLogMarker>& Markers, const TLocalZone& Zone) {
  std::string Out = "time,text\n";
  for (const TDataLogMarker& M : Markers) Out += Zone.FormatIso(M.Time) + "," + CsvCell(M.Text) + "\n";
  return Out;
}
