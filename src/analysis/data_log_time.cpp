/*
 * Turns log stamps and command-line times into milliseconds of the local calendar, and such times
 * back into ISO text. Each parser checks its fixed separator positions, reads fields with Digits,
 * then leaves every range check to LogTimeOf, so a malformed field and an impossible date both end
 * as nullopt. CivilFromDays is the inverse of the date-to-days step and serves only the formatter.
 */
#include "analysis/data_log_time.h"

#include "logging/text_format.h"

namespace {

bool IsLeap(int Year) {
  return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// Exactly Count digits at Text[Pos]; -1 otherwise.
int Digits(std::string_view Text, size_t Pos, size_t Count) {
  // Running past the end also gives -1, so callers can read a field without checking the text's
  // length first.
  if (Pos + Count > Text.size()) return -1;
  int Value = 0;
  for (size_t K = 0; K < Count; ++K) {
    const char C = Text[Pos + K];
    if (!IsDecimalDigit(C)) return -1;
    Value = Value * 10 + (C - '0');
  }
  return Value;
}

// Days since 1970-01-01 to year, month, day.
void CivilFromDays(int64_t Days, int& Year, int& Month, int& Day) {
  // Counting from a year starting in March puts the leap day last in each year; an era is 400
  // years of 146097 days. Tracing Days 0 gives DayOfYear 306, MonthPrime 10 and so 1970-01-01.
  Days += 719468;
  // Flooring the division keeps dates before year 0 in the right era.
  const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const int64_t DayOfEra = Days - Era * 146097;
  const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MonthPrime = (5 * DayOfYear + 2) / 153;
  Day = static_cast<int>(DayOfYear - (153 * MonthPrime + 2) / 5 + 1);
  Month = static_cast<int>(MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9);
  Year = static_cast<int>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
}

}  // namespace

int DaysInMonth(int Year, int Month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must already be 1 to 12, as it indexes the table.
  return Month == 2 && IsLeap(Year) ? 29 : Days[Month - 1];
}

std::optional<TLogTimeMs> LogTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second, int Millisecond) {
  // Month is checked before Day so that DaysInMonth only ever sees a valid month.
  if (Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return std::nullopt;
  // A leap second (60) is kept as the last second of its minute.
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 60) return std::nullopt;
  if (Millisecond < 0 || Millisecond > 999) return std::nullopt;
  return DaysFromCivil(Year, Month, Day) * MsPerDay + Hour * MsPerHour + Minute * 60000LL +
         (Second > 59 ? 59 : Second) * 1000LL + Millisecond;
}

std::optional<TLogTimeMs> ParseLogStamp(std::string_view S) {
  // Only the first 21 characters are looked at; any text after them is ignored.
  if (S.size() < LogStampLength) return std::nullopt;
  if (S[2] != '-' || S[5] != '-' || S[8] != '_' || S[11] != ':' || S[14] != ':' || S[17] != '~') return std::nullopt;
  const int YY = Digits(S, 0, 2), Mo = Digits(S, 3, 2), D = Digits(S, 6, 2);
  const int H = Digits(S, 9, 2), Mi = Digits(S, 12, 2), Se = Digits(S, 15, 2);
  if (YY < 0 || Mo < 0 || D < 0 || H < 0 || Mi < 0 || Se < 0) return std::nullopt;
  // Milliseconds: right-aligned in three characters, padded with blanks.
  int Ms = 0;
  bool SeenDigit = false;
  // "  5" reads 5 and " 12" reads 12, but "1 2" fails because a blank after a digit is not a
  // digit.
  for (size_t K = 18; K < 21; ++K) {
    const char C = S[K];
    if (C == ' ' && !SeenDigit) continue;
    if (!IsDecimalDigit(C)) return std::nullopt;
    SeenDigit = true;
    Ms = Ms * 10 + (C - '0');
  }
  if (!SeenDigit) return std::nullopt;
  // The two-digit year is always read as 20YY.
  return LogTimeOf(2000 + YY, Mo, D, H, Mi, Se, Ms);
}

std::optional<TLogTimeMs> ParseTimeArgument(std::string_view T) {
  // YY-MM-DD_HH:MM
  if (T.size() == 14 && T[2] == '-' && T[5] == '-' && T[8] == '_' && T[11] == ':') {
    const int YY = Digits(T, 0, 2), Mo = Digits(T, 3, 2), D = Digits(T, 6, 2), H = Digits(T, 9, 2),
              Mi = Digits(T, 12, 2);
    if (YY < 0 || Mo < 0 || D < 0 || H < 0 || Mi < 0) return std::nullopt;
    return LogTimeOf(2000 + YY, Mo, D, H, Mi, 0, 0);
  }
  // ISO 8601 calendar date, then optional time.
  if (T.size() < 10 || T[4] != '-' || T[7] != '-') return std::nullopt;
  const int Y = Digits(T, 0, 4), Mo = Digits(T, 5, 2), D = Digits(T, 8, 2);
  if (Y < 0 || Mo < 0 || D < 0) return std::nullopt;
  if (T.size() == 10) return LogTimeOf(Y, Mo, D, 0, 0, 0, 0);
  // Hours and minutes are required once a T or blank follows the date.
  if ((T[10] != 'T' && T[10] != ' ') || T.size() < 16 || T[13] != ':') return std::nullopt;
  const int H = Digits(T, 11, 2), Mi = Digits(T, 14, 2);
  if (H < 0 || Mi < 0) return std::nullopt;
  int Se = 0, Ms = 0;
  size_t Pos = 16;
  if (Pos < T.size()) {
    // Digits gives -1 when the two second digits run past the end, so "...:5" is refused.
    if (T[Pos] != ':' || (Se = Digits(T, Pos + 1, 2)) < 0) return std::nullopt;
    Pos += 3;
    if (Pos < T.size()) {
      if (T[Pos] != '.' && T[Pos] != ',') return std::nullopt;
      ++Pos;
      // Up to milliseconds; further digits are read and dropped.
      int Scale = 100;
      const size_t FirstDigit = Pos;
      // Scale goes 100, 10, 1, then 0, so ".5" gives 500 and ".1234" gives 123.
      for (; Pos < T.size() && IsDecimalDigit(T[Pos]); ++Pos, Scale /= 10) Ms += (T[Pos] - '0') * Scale;
      // An empty fraction or anything after the digits, such as a zone suffix "Z", is refused.
      if (Pos == FirstDigit || Pos != T.size()) return std::nullopt;
    }
  }
  return LogTimeOf(Y, Mo, D, H, Mi, Se, Ms);
}

void FormatIsoTimeTo(TLogTimeMs Time, char* Out) {
  int64_t Days = Time / MsPerDay;
  int64_t Rest = Time % MsPerDay;
  // Floors the split for times before 1970: -1 gives Days -1 and Rest 86399999, which formats as
  // 1969-12-31T23:59:59.999.
  if (Rest < 0) Rest += MsPerDay, --Days;
  int Year = 0, Month = 0, Day = 0;
  CivilFromDays(Days, Year, Month, Day);
  const int Ms = static_cast<int>(Rest % 1000), Sec = static_cast<int>(Rest / 1000 % 60),
            Min = static_cast<int>(Rest / 60000 % 60), Hour = static_cast<int>(Rest / MsPerHour);
  const auto Put = [&Out](int Value, int Width, size_t At) {
    // Writes exactly Width digits from right to left, padding with zeros, and adds no terminator.
    for (int K = Width - 1; K >= 0; --K, Value /= 10) Out[At + K] = static_cast<char>('0' + Value % 10);
  };
  // Only the year's last four digits are kept, so the text stays 23 characters long.
  Put(Year % 10000, 4, 0);
  Out[4] = '-';
  Put(Month, 2, 5);
  Out[7] = '-';
  Put(Day, 2, 8);
  Out[10] = 'T';
  Put(Hour, 2, 11);
  Out[13] = ':';
  Put(Min, 2, 14);
  Out[16] = ':';
  Put(Sec, 2, 17);
  Out[19] = '.';
  Put(Ms, 3, 20);
}

std::string FormatIsoTime(TLogTimeMs Time) {
  std::string S(IsoTimeLength, ' ');
  FormatIsoTimeTo(Time, S.data());
  return S;
}
