#pragma once
// precessa-twin's answer as one JSON object (--json):
//   {"baseline": {...}, "trial": {...}}, each
//   {"stall": null | {"azimuth_deg": x, "after_h": y}, "wobble_deg_per_h": x | null,
//    "wobble_stderr_deg_per_h": e (when the wobble is known) | "why": "reason" (when it is not),
//    "max_minor_axis_mm": x, "mean_rate_deg_per_h": x}

#include <string>

#include "twin/twin_verdict.h"

std::string TwinSummaryJson(const TTwinVerdict& Baseline, const TTwinVerdict& Trial);
