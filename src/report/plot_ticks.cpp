/*
 * Makes axis ticks and number labels for the plots. Value axes get a step of 1, 2, 5 or 10 times a
 * power of ten and widen to whole steps. Time axes choose a step of the local calendar in
 * LocalTimeTicks, then TimeTicks maps each local tick back to real time through the zone. The
 * Format functions shape numbers for labels and for values shown with an error.
 */
#include "report/plot_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// For example, a step of 0.1 gives 1 decimal and 0.01 gives 2. The small epsilon stops an exact
// power of ten from rounding up to one decimal too many.
int DecimalsFor(double Step) {
  if (Step >= 1) return 0;
  return static_cast<int>(std::ceil(-std::log10(Step) - 1e-9));
}

// Ticks of the local calendar from From to To (both local).
std::vector<TTick> LocalTimeTicks(TLogTimeMs From, TLogTimeMs To, int Wanted);

}  // namespace

std::string FormatNumber(double Value, int Decimals) {
  if (!std::isfinite(Value)) return std::isnan(Value) ? "unknown" : (Value > 0 ? "inf" : "-inf");
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.*f", Decimals, Value);
  std::string S = Text;
  // A result made only of minus signs, zeros and dots, such as "-0.00", is shown as "0.00", so a
  // tiny negative value never prints as a negative zero.
  if (S.find_first_not_of("-0.") == std::string::npos) S = Decimals > 0 ? "0." + std::string(Decimals, '0') : "0";
  return S;
}

int DecimalsForError(double Error, int Fallback, int MinDecimals) {
  if (!std::isfinite(Error) || Error <= 0) return Fallback;
  // An error of 0.034 gives log10 of about -1.47, floor -2, so 3 decimals and "0.034". An error of
  // 12 gives 0 decimals. The result is kept between MinDecimals and 12.
  const int Decimals = 1 - static_cast<int>(std::floor(std::log10(Error)));
  return std::clamp(Decimals, MinDecimals, 12);
}

std::string FormatWithError(double Value, double Error, int Fallback) {
  const int Decimals = DecimalsForError(Error, Fallback);
  std::string S = FormatNumber(Value, Decimals);
  // An error of exactly nothing (a line through its points) reads as such, not as "0.000".
  if (std::isfinite(Error) && std::isfinite(Value)) S += " ± " + (Error == 0 ? "0" : FormatNumber(Error, Decimals));
  return S;
}

std::vector<TTick> StepTicks(double Min, double Max, double Step) {
  std::vector<TTick> Ticks;
  if (!(Step > 0) || !std::isfinite(Min) || !std::isfinite(Max) || Max < Min) return Ticks;
  // The epsilons keep ends that lie on a step, such as 0 and 360 with step 30, as ticks: that
  // gives 13 ticks. No more than 100 are made.
  const long First = std::lround(std::ceil(Min / Step - 1e-9));
  const long Last = std::lround(std::floor(Max / Step + 1e-9));
  for (long K = First; K <= Last && Ticks.size() < 100; ++K) {
    const double V = static_cast<double>(K) * Step;
    Ticks.push_back({V, FormatNumber(V, DecimalsFor(Step)), ""});
  }
  return Ticks;
}

std::vector<TTick> ValueTicks(double& Min, double& Max, int Wanted) {
  // A non-finite range becomes 0..1, and an empty range is padded by 5% of its value, or by 1 at
  // zero, so the step below is never zero.
  if (!std::isfinite(Min) || !std::isfinite(Max)) Min = 0, Max = 1;
  if (Max < Min) std::swap(Min, Max);
  if (Max - Min < 1e-9 * std::max(1.0, std::fabs(Max))) {
    const double Pad = std::fabs(Max) > 0 ? std::fabs(Max) * 0.05 : 1;
    Min -= Pad, Max += Pad;
  }
  // For example, 0.3..9.7 with Wanted 6 gives Raw about 1.57 and Power 1, so Step 2. The range
  // widens to 0..10, with ticks at 0, 2, 4, 6, 8 and 10.
  const double Raw = (Max - Min) / std::max(Wanted, 1);
  const double Power = std::pow(10, std::floor(std::log10(Raw)));
  double Step = Power;
  for (const double F : {1.0, 2.0, 5.0, 10.0})
    if (F * Power >= Raw) {
      Step = F * Power;
      break;
    }
  Min = std::floor(Min / Step + 1e-9) * Step;
  Max = std::ceil(Max / Step - 1e-9) * Step;
  const int Decimals = DecimalsFor(Step);
  std::vector<TTick> Ticks;
  const long Count = std::lround((Max - Min) / Step);
  for (long K = 0; K <= Count; ++K) {
    const double V = Min + static_cast<double>(K) * Step;
    Ticks.push_back({V, FormatNumber(V, Decimals), ""});
  }
  return Ticks;
}

std::vector<TTick> TimeTicks(TRealTimeMs From, TRealTimeMs To, const TLocalZone& Zone, int Wanted) {
  if (To <= From) To = From + MsPerHour;
  std::vector<TTick> Ticks;
  for (TTick& T : LocalTimeTicks(Zone.LocalOf(From), Zone.LocalOf(To), Wanted)) {
    const TLocalZone::TMoments M = Zone.MomentsOf(static_cast<TLogTimeMs>(T.Value));
    // A local time with no real moment, skipped when the clocks go forward, or one outside the
    // range, is dropped. A repeated local time uses its first moment. The check below keeps the
    // ticks strictly rising when the clocks go back.
    if (M.Count == 0 || M.At[0] < From || M.At[0] > To) continue;
    if (!Ticks.empty() && M.At[0] <= Ticks.back().Value) continue;
    T.Value = static_cast<double>(M.At[0]);
    Ticks.push_back(std::move(T));
  }
  return Ticks;
}

namespace {

std::vector<TTick> LocalTimeTicks(TLogTimeMs From, TLogTimeMs To, int Wanted) {
  std::vector<TTick> Ticks;
  if (To <= From) To = From + MsPerHour;
  const TLogTimeMs Span = To - From;
  constexpr TLogTimeMs Minute = 60000;
  static constexpr TLogTimeMs Steps[] = {Minute,         2 * Minute, 5 * Minute,    10 * Minute,   15 * Minute,
                                         30 * Minute,    MsPerHour,  2 * MsPerHour, 3 * MsPerHour, 6 * MsPerHour,
                                         12 * MsPerHour, MsPerDay,   2 * MsPerDay,  7 * MsPerDay,  14 * MsPerDay};
  TLogTimeMs Step = 0;
  for (const TLogTimeMs S : Steps)
    if (Span / S <= Wanted) {
      Step = S;
      break;
    }
  if (Step == 0) {
    // Whole months, every 1, 2, 3, 6 or 12 of them.
    const std::string A = FormatIsoTime(From), B = FormatIsoTime(To);
    // Months are counted as year * 12 + month - 1 from the "YYYY-MM" start of the ISO text, so a
    // difference of indices is a number of months.
    const int FromMonth = std::stoi(A.substr(0, 4)) * 12 + std::stoi(A.substr(5, 2)) - 1;
    const int ToMonth = std::stoi(B.substr(0, 4)) * 12 + std::stoi(B.substr(5, 2)) - 1;
    int Every = 1;
    for (const int E : {1, 2, 3, 6, 12, 24, 60, 120})
      if ((ToMonth - FromMonth) / E <= Wanted) {
        Every = E;
        break;
      }
    int PrevYear = -1;
    for (int M = (FromMonth / Every + 1) * Every; M <= ToMonth; M += Every) {
      const int Year = M / 12;
      const std::optional<TLogTimeMs> T = LogTimeOf(Year, M % 12 + 1, 1, 0, 0, 0, 0);
      if (!T || *T < From || *T > To) continue;
      const std::string Iso = FormatIsoTime(*T);
      Ticks.push_back({static_cast<double>(*T),
                       Iso.substr(5, 2) == "01" || PrevYear < 0 ? Iso.substr(0, 7) : Iso.substr(5, 2), ""});
      PrevYear = Year;
    }
    return Ticks;
  }
  // Whole steps of the local calendar; days and weeks start at midnight.
  TLogTimeMs T = (From / Step) * Step;
  // Week steps count from the day of From instead of a multiple of the week, so they start at the
  // first midnight on or after From.
  if (Step >= 7 * MsPerDay) T = (From / MsPerDay) * MsPerDay;
  if (T < From) T += Step;
  std::string PrevDate;
  for (; T <= To; T += Step) {
    const std::string Iso = FormatIsoTime(T);
    const std::string Date = Iso.substr(0, 10);
    if (Step >= MsPerDay) {
      // Day steps are labelled "MM-DD", with the year under the first tick only. Shorter steps are
      // labelled "HH:MM", with the date under the first tick of each day.
      Ticks.push_back({static_cast<double>(T), Iso.substr(5, 5), PrevDate.empty() ? Iso.substr(0, 4) : ""});
    } else {
      Ticks.push_back({static_cast<double>(T), Iso.substr(11, 5), Date != PrevDate ? Date : ""});
    }
    PrevDate = Date;
  }
  return Ticks;
}

}  // namespace
