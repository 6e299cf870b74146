#pragma once
// Misbehaviour on demand, written as a comma-separated list, for example
//   drop=0.1,short=0.05,long=0.05,corrupt=0.05,skip=0.02,repeat=0.02,delay=0.1:50ms,silence-after=600s
// Each probability (0..1) applies to every reply: drop it, cut it short, make it long, corrupt
// some of its bytes, skip a sequence number before it, repeat the previous sequence number,
// delay it by the given time. silence-after ends all replies once the controller has run that
// long. Durations take the units us, ms, s or min.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct TFaultPlan {
  double Drop = 0;
  double Short = 0;
  double Long = 0;
  double Corrupt = 0;
  double Skip = 0;
  double Repeat = 0;
  double Delay = 0;
  std::chrono::microseconds DelayTime{0};
  std::optional<std::chrono::microseconds> SilenceAfter;

  bool operator==(const TFaultPlan&) const = default;
};

// The faults of Text (empty: none), or nothing with the reason in Error.
std::optional<TFaultPlan> ParseFaultPlan(std::string_view Text, std::string& Error);

// A duration such as "50ms", "1.5s", "10min" or "200us".
std::optional<std::chrono::microseconds> ParseDuration(std::string_view Text);
