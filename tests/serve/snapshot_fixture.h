#pragma once
// Snapshots for the tests of what the HTTP face shows.

#include "serve/serve_snapshot.h"

// A snapshot of a console that has talked for a while: every figure known.
inline TServeSnapshot FullSnapshot() {
  TServeSnapshot S;
  S.TakenSteadyMs = 50'000;
  S.Talking = true;
  S.LastReportSteadyMs = 49'500;
  S.HaveRecord = true;
  S.Accounting.Handled = 1200;
  S.Accounting.Late = 3;
  S.Accounting.IgnoredTooShort = 4;
  S.Accounting.IgnoredWrongFirstByte = 5;
  S.Accounting.Missed = 7;
  S.Accounting.MissedCenter_Mag = 11;
  S.Accounting.MissedCenter_Cap = 13;
  S.Accounting.MissedRim1_Mag = 17;
  S.Accounting.MissedRim2_Mag = 19;
  S.SwingRecords = 42;
  S.LogWriteErrors = 2;
  S.LogLinesPending = 5;
  S.PrecessionAngle_Degrees = -47.25;
  S.EllipseMajorAxis_mm = 230.4;
  S.EllipseMinorAxis_mm = -2.5;
  S.PeriodTime_Ticks = 40010;
  S.BME_Temperature = -55;
  S.BME_Hygro = 48;
  S.BME_Baro = 10132;
  S.Precession.Measured[Span1h].RateDegPerHour = -11.9;
  S.Precession.Measured[Span6h].RateDegPerHour = -11.85;
  S.Precession.Measured[Span24h].RateDegPerHour = -11.87;
  S.Precession.Measured[SpanSinceTalk].RateDegPerHour = -11.8;
  S.Precession.ExpectedDegPerHour = -11.86;
  return S;
}
