#pragma once
// /api/status: the metrics, the latest swing record's fields and the newest memo lines as one
// JSON object, for the live page's script and for anyone's own.
//
//   {"console": "Precessa v 2025-11-02", "time": "26-01-01_00:00:05~123", "talking": true,
//    "metrics": {"precessa_swings_total": 12, "precessa_datagrams_total": {"handled": 61, ...},
//                "precessa_period_seconds": 4.0001, "precessa_expected_rate_degrees_per_hour": null, ...},
//    "precession": {"1h": {"published": true, "withheld": "", "rate_deg_per_h": -11.86, ...,
//                          "zero_ellipse_deg_per_h": -11.85, "ellipse_slope_deg_per_h_per_mm": 1.9, ...,
//                          "verdict": "consistent with the law"}, "6h": ..., "24h": ..., "since_talk": ...,
//                   "settling": false,
//                   "stall": null or {"azimuth_deg": 101.5, "hours": 1.3, "minor_axis_mm": 12.31}},
//    "record": {"time": "...", "fields": {"Status": "305", "AHHC_C": 1203, ...},
//               "columns": ["Status", "AHHC_C", ...]} or null,     (columns: the data log's order)
//    "memo": ["oldest of the last 20 lines", ..., "newest"]}
//
// A figure not known yet is null; a labelled family is an object keyed by its label's values.

#include <QByteArray>
#include <cstdint>

#include "serve/serve_snapshot.h"

QByteArray FormatStatusJson(const TServeSnapshot& Snapshot, int64_t NowSteadyMs);
