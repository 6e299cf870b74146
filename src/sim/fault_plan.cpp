/*
 * Turns the text form of a fault plan into a TFaultPlan. ParseFaultPlan splits the text at commas,
 * trims each name=value item and picks a field by name. Six names take a probability checked by
 * ParseProbability. delay takes probability:duration, and silence-after takes a duration read by
 * ParseDuration. The first bad item writes its reason into Error and makes the whole parse return
 * nothing.
 */
#include "sim/fault_plan.h"

#include <charconv>
#include <cmath>

namespace {

// Only spaces and tabs are stripped; a newline or carriage return stays part of the text and makes
// the number parse fail.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

std::optional<double> ParseNumber(std::string_view S) {
  double V = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), V);
  // The number must fill the whole text, so "0.5x" fails where End stops at 'x'. Empty text fails
  // too, and so do the infinities and NaN that from_chars can read.
  if (S.empty() || Error != std::errc() || End != S.data() + S.size() || !std::isfinite(V)) return std::nullopt;
  return V;
}

std::optional<double> ParseProbability(std::string_view S) {
  const std::optional<double> P = ParseNumber(S);
  // Both bounds are inclusive: "0" and "1" pass, "1.01" and "-0.1" fail.
  if (!P || *P < 0 || *P > 1) return std::nullopt;
  return P;
}

constexpr std::chrono::microseconds MaxDelay = std::chrono::seconds(60);

}  // namespace

std::optional<std::chrono::microseconds> ParseDuration(std::string_view Text) {
  Text = Trim(Text);
  struct TUnit {
    std::string_view Suffix;
    double Micros;
  };
  // Longest suffixes first: "ms" and "us" before "s".
  static constexpr TUnit Units[] = {{"min", 60e6}, {"ms", 1e3}, {"us", 1}, {"s", 1e6}};
  for (const TUnit& U : Units) {
    // A bare unit such as "s" has no number before it and is skipped. Text with no known suffix
    // ends at the final nullopt.
    if (Text.size() <= U.Suffix.size() || Text.substr(Text.size() - U.Suffix.size()) != U.Suffix) continue;
    const std::optional<double> V = ParseNumber(Text.substr(0, Text.size() - U.Suffix.size()));
    // The 1e15 microsecond cap keeps the product inside int64_t before the conversion below.
    if (!V || *V < 0 || *V * U.Micros > 1e15) return std::nullopt;
    // Worked examples: "1.5s" gives 1.5 * 1e6 = 1500000 us, and "10min" gives 600000000 us.
    // Fractions round to the nearest microsecond, so "0.0004ms" gives 0.
    return std::chrono::microseconds(static_cast<int64_t>(std::llround(*V * U.Micros)));
  }
  return std::nullopt;
}

std::optional<TFaultPlan> ParseFaultPlan(std::string_view Text, std::string& Error) {
  TFaultPlan Plan;
  Text = Trim(Text);
  // Empty or blank text gives a plan with every probability 0 and no silence-after.
  if (Text.empty()) return Plan;
  while (true) {
    const size_t Comma = Text.find(',');
    // With no comma left, substr(0, npos) takes the rest as the last item. An empty item, from
    // ",," or a trailing comma, has no '=' and fails below.
    const std::string_view Item = Trim(Text.substr(0, Comma));
    const size_t Equals = Item.find('=');
    if (Equals == std::string_view::npos) {
      Error = "fault \"" + std::string(Item) + "\" needs a value (name=value)";
      return std::nullopt;
    }
    const std::string_view Name = Trim(Item.substr(0, Equals));
    const std::string_view Value = Trim(Item.substr(Equals + 1));
    // The pointer chooses which probability field this item sets. nullptr sends the name on to
    // delay, silence-after or the unknown-name error.
    double* Probability = Name == "drop"      ? &Plan.Drop
                          : Name == "short"   ? &Plan.Short
                          : Name == "long"    ? &Plan.Long
                          : Name == "corrupt" ? &Plan.Corrupt
                          : Name == "skip"    ? &Plan.Skip
                          : Name == "repeat"  ? &Plan.Repeat
                                              : nullptr;
    if (Probability) {
      const std::optional<double> P = ParseProbability(Value);
      if (!P) {
        Error = "fault " + std::string(Name) + " needs a probability from 0 to 1, not \"" + std::string(Value) + "\"";
        return std::nullopt;
      }
      *Probability = *P;
    } else if (Name == "delay") {
      const size_t Colon = Value.find(':');
      // Without a colon, both parts stay empty and the error below is reported. For example,
      // "0.1:50ms" yields 0.1 and 50000 us.
      const std::optional<double> P =
          Colon == std::string_view::npos ? std::nullopt : ParseProbability(Trim(Value.substr(0, Colon)));
      const std::optional<std::chrono::microseconds> Time =
          Colon == std::string_view::npos ? std::nullopt : ParseDuration(Value.substr(Colon + 1));
      if (!P || !Time) {
        Error = "fault delay needs probability:duration, e.g. delay=0.1:50ms, not \"" + std::string(Value) + "\"";
        return std::nullopt;
      }
      // Every delayed reply waits in memory; a longer hold than a minute is a silent controller,
      // which silence-after already makes.
      if (*Time > MaxDelay) {
        Error = "fault delay holds a reply at most 60s, not \"" + std::string(Value) + "\"";
        return std::nullopt;
      }
      Plan.Delay = *P;
      Plan.DelayTime = *Time;
    } else if (Name == "silence-after") {
      const std::optional<std::chrono::microseconds> Time = ParseDuration(Value);
      if (!Time) {
        Error = "fault silence-after needs a duration, e.g. silence-after=600s, not \"" + std::string(Value) + "\"";
        return std::nullopt;
      }
      // Any duration ParseDuration accepts is kept here, zero included.
      Plan.SilenceAfter = *Time;
    } else {
      Error = "unknown fault \"" + std::string(Name) +
              "\" (known: drop, short, long, corrupt, skip, repeat, delay, silence-after)";
      return std::nullopt;
    }
    // Text moves past this comma, so each pass of the loop reads the next item.
    if (Comma == std::string_view::npos) break;
    Text = Text.substr(Comma + 1);
  }
  return Plan;
}
