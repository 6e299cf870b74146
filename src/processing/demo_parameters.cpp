/*
 * Rewrites a demo parameter text for another pendulum period and controller tick.
 * DemoParameterLines first refuses a period that the tick's counts cannot hold. It then splits the
 * text into lines and scales each tick-count line by the new period in ticks over the base period.
 * Finally it recomputes the two resonance-clock dividers so their product follows the new period,
 * with the final divider rounded up to a multiple of FinalStep. WholeNumber reads those lines as
 * whole numbers and Integer writes them back rounded.
 */
#include "processing/demo_parameters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/controller_tick.h"

namespace {

// The base text's period in ticks and the total division of its resonance clock.
constexpr double BasePeriodTicks = 40000;
// The lines (1-based) that hold a count of ticks.
constexpr int TickLines[] = {2, 3, 8, 9, 10, 11, 13, 14, 15, 16, 21};
constexpr int DividerT5Line = 24;
constexpr int DividerFinalLine = 25;
constexpr int FinalStep = 20;  // the final divider grows in steps of the base's

// True only when the whole line is one base-10 integer with no spaces or trailing text; Value is 0
// when nothing parses, since from_chars leaves N untouched then.
bool WholeNumber(const std::string& Line, double& Value) {
  long long N = 0;
  const auto [End, Error] = std::from_chars(Line.data(), Line.data() + Line.size(), N);
  Value = static_cast<double>(N);
  return Error == std::errc() && End == Line.data() + Line.size();
}

std::string Integer(double Value) {
  return std::to_string(static_cast<long long>(std::nearbyint(Value)));
}

}  // namespace

bool DemoParameterLines(std::string_view BaseText, double PeriodS, int TickMicroseconds, std::string& Text,
                        std::string& Error) {
  if (!TickHoldsPeriod(TickMicroseconds, PeriodS)) {
    char Text[120];
    std::snprintf(Text, sizeof Text, "a period of %g s does not fit ticks of %d us", PeriodS, TickMicroseconds);
    Error = Text;
    return false;
  }
  std::vector<std::string> Lines;
  size_t Begin = 0;
  while (Begin < BaseText.size()) {
    // find gives npos when no newline is left and min turns that into the end, so the last line
    // need not end in a newline; a trailing newline adds no empty line, because Begin then reaches
    // the size.
    const size_t End = std::min(BaseText.find('\n', Begin), BaseText.size());
    Lines.emplace_back(BaseText.substr(Begin, End - Begin));
    Begin = End + 1;
  }
  // Example: 4 s at 100 us is 40000 ticks, so Scale is 1 and every tick line keeps its value; 2 s
  // at 100 us gives 0.5 and halves them.
  const double Scale = PeriodS * 1e6 / TickMicroseconds / BasePeriodTicks;
  const auto Number = [&Lines, &Error](int Line, double& Value) {
    if (static_cast<int>(Lines.size()) >= Line && WholeNumber(Lines[Line - 1], Value)) return true;
    Error = "line " + std::to_string(Line) + " of the demo set is not a whole number";
    return false;
  };
  for (const int Line : TickLines) {
    double Ticks = 0;
    if (!Number(Line, Ticks)) return false;
    // A drive pulse, a window or a width never shrinks to nothing.
    Lines[Line - 1] = Integer(std::max(Ticks > 0 ? 1.0 : 0.0, std::nearbyint(Ticks * Scale)));
  }
  double T5 = 0, Final = 0;
  if (!Number(DividerT5Line, T5) || !Number(DividerFinalLine, Final)) return false;
  // Division is the base's T5 x Final scaled by PeriodS over the base's 4 s (40000 x 1e-4);
  // NewFinal is the smallest multiple of FinalStep for which Division / NewFinal stays within
  // LargestTickCount.
  const double Division = T5 * Final * PeriodS / (BasePeriodTicks * 1e-4);
  const double NewFinal = FinalStep * std::ceil(Division / (FinalStep * LargestTickCount));
  Lines[DividerT5Line - 1] = Integer(Division / NewFinal);
  Lines[DividerFinalLine - 1] = Integer(NewFinal);

  Text.clear();
  for (size_t K = 0; K < Lines.size(); ++K) Text += Lines[K] + (K + 1 < Lines.size() ? "\n" : "");
  // Puts back the trailing newline that the split dropped.
  if (!BaseText.empty() && BaseText.back() == '\n') Text += '\n';
  return true;
}
