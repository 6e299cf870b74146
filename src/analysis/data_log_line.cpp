#include "analysis/data_log_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "logging/u_logging.h"

namespace {

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// A value of a record: decimal (or, for the status word, hexadecimal) digits with an optional
// sign, or the words the console writes for values that are not finite.
bool ParseValue(std::string_view Token, bool Hex, double& Value) {
  if (Token.empty()) return false;
  if (Token == "nan" || Token == "-nan") {
    Value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (Token == "inf" || Token == "-inf") {
    Value = Token[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  const char* First = Token.data();
  const char* Last = First + Token.size();
  if (Hex) {
    uint64_t Word = 0;
    const auto [End, Error] = std::from_chars(First, Last, Word, 16);
    if (Error != std::errc() || End != Last || Word > UINT32_MAX) return false;
    Value = static_cast<double>(Word);
    return true;
  }
  int64_t Whole = 0;
  const auto [End, Error] = std::from_chars(First, Last, Whole, 10);
  if (Error == std::errc() && End == Last) {
    Value = static_cast<double>(Whole);
    return true;
  }
  // Very large rounded values: digits only, read as a real.
  for (const char* P = First + (*First == '-' ? 1 : 0); P < Last; ++P)
    if (*P < '0' || *P > '9') return false;
  const auto [RealEnd, RealError] = std::from_chars(First, Last, Value);
  return RealError == std::errc() && RealEnd == Last;
}

// A token for a message: at most QuotedLength bytes, cut before a character, then "…".
std::string Quoted(std::string_view Token) {
  constexpr size_t QuotedLength = 40;
  if (Token.size() <= QuotedLength) return std::string(Token);
  size_t Cut = QuotedLength;
  // Back to the start of a UTF-8 character, so that the cut does not split one.
  while (Cut > 0 && (static_cast<unsigned char>(Token[Cut]) & 0xC0) == 0x80) --Cut;
  return std::string(Token.substr(0, Cut)) + "…";
}

void Bad(TDataLogLine& Line, std::string Reason) {
  Line.Kind = TDataLogLineKind::Bad;
  Line.Reason = std::move(Reason);
}

// A whole decimal number of at most 18 digits, with an optional "-", that ends at a comma: most
// values of a record. Its value as ParseValue gives it; Pos moves on to the comma. False, with
// Pos unmoved, for any other text.
bool WholeBeforeComma(std::string_view Rest, size_t& Pos, double& Value) {
  size_t P = Pos;
  const bool Negative = P < Rest.size() && Rest[P] == '-';
  if (Negative) ++P;
  const size_t First = P;
  int64_t Whole = 0;
  for (; P < Rest.size() && P - First < 18 && Rest[P] >= '0' && Rest[P] <= '9'; ++P)
    Whole = Whole * 10 + (Rest[P] - '0');
  if (P == First || P == Rest.size() || Rest[P] != ',') return false;
  Value = static_cast<double>(Negative ? -Whole : Whole);
  Pos = P;
  return true;
}

void ParseRecord(std::string_view Rest, TDataLogLine& Line) {
  // Rest begins after " ,": every value right-aligned, each followed by ", ".
  size_t Pos = 0;
  for (int K = 0; K < DataLogFieldCount; ++K) {
    while (Pos < Rest.size() && IsBlank(Rest[Pos])) ++Pos;
    if (K != ColStatus && WholeBeforeComma(Rest, Pos, Line.Record.Value[K])) {
      if (++Pos < Rest.size() && Rest[Pos] == ' ') ++Pos;
      continue;
    }
    const size_t Comma = Rest.find(',', Pos);
    if (Comma == std::string_view::npos) {
      Bad(Line, "record cut short after " + std::to_string(K) + " of 27 values");
      return;
    }
    if (!ParseValue(Rest.substr(Pos, Comma - Pos), K == ColStatus, Line.Record.Value[K])) {
      Bad(Line, "value " + std::to_string(K + 1) + " (" + DataLogColumnNames()[K] + ") is not a number: \"" +
                    Quoted(Rest.substr(Pos, Comma - Pos)) + "\"");
      return;
    }
    Pos = Comma + 1;
    if (Pos < Rest.size() && Rest[Pos] == ' ') ++Pos;
  }
  std::string_view Tail = Rest.substr(Pos);
  while (!Tail.empty() && IsBlank(Tail.back())) Tail.remove_suffix(1);
  if (Tail.empty()) {
    Line.Record.ScreenShot = false;
  } else if (Tail == "ScreenShot,") {
    Line.Record.ScreenShot = true;
  } else {
    Bad(Line, "more than 27 values in a record");
    return;
  }
  Line.Kind = TDataLogLineKind::Record;
}

}  // namespace

const std::array<std::string, DataLogFieldCount>& DataLogColumnNames() {
  static const std::array<std::string, DataLogFieldCount> Names = [] {
    std::array<std::string, DataLogFieldCount> N;
    std::string_view Header = DataLogColumnHeader;
    Header.remove_prefix(3);  // "**,"
    for (int K = 0; K < DataLogFieldCount; ++K) {
      const size_t Comma = Header.find(',');
      std::string_view Name = Header.substr(0, Comma);
      while (!Name.empty() && Name.front() == ' ') Name.remove_prefix(1);
      N[K] = std::string(Name);
      Header.remove_prefix(Comma + 1);
    }
    return N;
  }();
  return Names;
}

void ParseDataLogLine(std::string_view Text, TDataLogLine& Line) {
  if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
  Line.Text = {};
  const std::optional<TLogTimeMs> Time = ParseLogStamp(Text);
  if (!Time) {
    Bad(Line, Text.empty() ? "empty line" : "no time stamp at the start");
    return;
  }
  Line.Record.Time = *Time;
  const std::string_view Rest = Text.substr(LogStampLength);
  if (Rest.starts_with(" ,")) {
    ParseRecord(Rest.substr(2), Line);
  } else if (Rest.starts_with("**")) {
    static constexpr std::string_view HeaderText = "**Precessa v ";
    if (Rest.starts_with(HeaderText)) {
      Line.Kind = TDataLogLineKind::Header;
    } else if (Rest.starts_with("**,Status,")) {
      Line.Kind = TDataLogLineKind::ColumnHeader;
    } else {
      Line.Kind = TDataLogLineKind::Marker;
      Line.Text = Rest.substr(Rest.size() > 2 && Rest[2] == ' ' ? 3 : 2);
    }
  } else {
    Bad(Line, "neither a record nor a marker after the time stamp");
  }
}
