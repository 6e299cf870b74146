#pragma once
// The figures the HTTP face serves, as metric families named after Prometheus's conventions
// (base units; counters end in "_total"). One table feeds both the text exposition of /metrics
// and the figures of /api/status. A figure not known yet has no sample.

#include <cstdint>
#include <string>
#include <vector>

#include "serve/serve_snapshot.h"

enum class TMetricType { Gauge, Counter };

struct TMetricSample {
  std::string LabelValue;  // "" for a family without a label
  double Value = 0;
};

struct TMetricFamily {
  std::string Name;
  std::string Help;
  TMetricType Type = TMetricType::Gauge;
  std::string LabelName;  // "" for a family without a label
  std::vector<TMetricSample> Samples;
};

// The families of a snapshot at NowSteadyMs (the steady wall clock in milliseconds, for the age
// of the last report).
std::vector<TMetricFamily> ServeMetrics(const TServeSnapshot& Snapshot, int64_t NowSteadyMs);

// The Prometheus text exposition (version 0.0.4) of the families: "# HELP" and "# TYPE" before
// each family's samples; a family without samples is left out.
std::string FormatMetricsText(const std::vector<TMetricFamily>& Families);

// A sample value as the exposition writes it: integers without a fraction, "NaN", "+Inf", "-Inf".
std::string FormatMetricValue(double Value);
