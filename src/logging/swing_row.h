#pragma once
// One precise swing row: the figures of a swing record at full precision, written beside the data
// log (same base name, extension SwingRowExtension) as one CSV line per swing record. The data log
// keeps its rounded columns; the row keeps what a fit needs (the angle to 0.001 degree, the axes to
// 0.01 mm, the period to 1 microsecond), the measured amplitude, and whether the swing belongs to a
// settling time after Talk, "Resync", a sequence restart or a gap, when the running averages have
// not yet come close to their input.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

inline constexpr const char* SwingRowExtension = ".csv";

// The file's first line; the columns of every row in this order.
inline constexpr const char* SwingRowHeader =
    "time,angle_deg,semi_major_mm,semi_minor_mm,period_s,amplitude_mm,amplitude_source,"
    "temperature_c,humidity_pct,pressure_hpa,sync_detector,settling";

// Where a measured amplitude comes from: the rim detector's crossing times, or the position
// sensors' major axis with the last calibration; none while neither can carry it.
enum class TAmplitudeSource { None, Rim, Sensors };
// The text of the amplitude_source column: "", "rim", "sensors".
const char* AmplitudeSourceText(TAmplitudeSource Source);

// The detector the drive is synchronised on, as the sync_detector column writes it:
// "charron", "center_mag", "center_cap", "resonance".
enum class TSyncDetector { Charron, CenterMag, CenterCap, Resonance };
const char* SyncDetectorText(TSyncDetector Detector);

struct TSwingRow {
  int64_t RealTimeMs = 0;                                      // milliseconds since 1970-01-01 00:00 UTC
  int32_t UtcOffsetMinutes = 0;                                // of the local time the console showed, e.g. +60 in CET
  double AngleDeg = std::numeric_limits<double>::quiet_NaN();  // counter-clockwise from East, near the
  // window's precession angle (-180 to 180]: a plane's angle is known modulo 180, and readers unwrap it
  double SemiMajorMm = std::numeric_limits<double>::quiet_NaN();  // as the data log's Major
  double SemiMinorMm = std::numeric_limits<double>::quiet_NaN();  // signed: > 0 counter-clockwise
  double PeriodS = std::numeric_limits<double>::quiet_NaN();
  double AmplitudeMm = std::numeric_limits<double>::quiet_NaN();  // measured; NaN when not known
  TAmplitudeSource AmplitudeSource = TAmplitudeSource::None;
  double TemperatureC = std::numeric_limits<double>::quiet_NaN();
  double HumidityPct = std::numeric_limits<double>::quiet_NaN();
  double PressureHPa = std::numeric_limits<double>::quiet_NaN();
  TSyncDetector SyncDetector = TSyncDetector::CenterMag;
  bool Settling = false;
};

// The row of a swing as one CSV line without its line feed: the time as ISO 8601 local time with
// its offset ("2026-12-16T23:30:01.234+01:00"), the angle with 3 decimals, the axes with 2, the
// period with 6, the amplitude and the climate figures with 2, empty where a figure is not known,
// the texts of the amplitude's source and the detector, and the settling mark 0 or 1. The decimal
// separator is "." whatever the locale.
std::string FormatSwingRow(const TSwingRow& Row);
// The same appended to Line, which keeps its capacity from row to row.
void AppendSwingRow(const TSwingRow& Row, std::string& Line);
