/*
 * Renders the verdicts of a baseline run and a trial run as one JSON object. It is indented by two
 * spaces and ends with a line feed. Each run's object is built by RunJson, and its keys keep their
 * insertion order.
 */
#include "twin/twin_summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using TJson = nlohmann::ordered_json;

TJson FigureOrNull(double V) {
  // JSON has no number for NaN or infinity, so a figure that is not finite is written as null.
  return std::isfinite(V) ? TJson(V) : TJson(nullptr);
}

TJson RunJson(const TTwinVerdict& V) {
  TJson J;
  if (V.Stalled()) {
    J["stall"] = {{"azimuth_deg", V.Stalls.front().AzimuthDeg}, {"after_h", V.Stalls.front().FromS / 3600.0}};
  } else {
    J["stall"] = nullptr;
  }
  J["wobble_deg_per_h"] = FigureOrNull(V.WobbleDegPerHour);
  if (std::isfinite(V.WobbleDegPerHour)) {
    J["wobble_stderr_deg_per_h"] = FigureOrNull(V.WobbleStdErrDegPerHour);
  } else {
    J["why"] = V.WobbleWhy;
  }
  J["max_minor_axis_mm"] = V.MaxMinorAxisMm;
  J["mean_rate_deg_per_h"] = FigureOrNull(V.MeanRateDegPerHour);
  return J;
}

}  // namespace

std::string TwinSummaryJson(const TTwinVerdict& Baseline, const TTwinVerdict& Trial) {
  TJson J;
  J["baseline"] = RunJson(Baseline);
  J["trial"] = RunJson(Trial);
  // Invalid UTF-8, such as in a reason text, is replaced instead of making dump throw.
  return J.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}
