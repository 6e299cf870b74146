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
  S.AmplitudeMm = 171.25;
  S.SetPointAmplitudeMm = 230;
  S.AnisotropyPpm = 10.5;
  S.StiffAxisDeg = 30.25;
  // Every span full and published, its figures as one figures path gives them; the plane turns.
  S.Precession.LatitudeDeg = 52.5;
  const double Rates[PrecessionSpanCount] = {-11.9, -11.85, -11.87, -11.8};
  const double Sigmas[PrecessionSpanCount] = {-1.5, 0.5, -0.25, 4.0};
  const double ZeroEllipse[PrecessionSpanCount] = {-11.875, -11.84, -11.86, -11.79};
  const double Slopes[PrecessionSpanCount] = {2.25, 1.875, 1.9, 1.95};
  for (int Span = 0; Span < PrecessionSpanCount; ++Span) {
    TPrecessionSpanFigures& F = S.Precession.Spans[Span];
    F.Withheld = TWithheld::None;
    F.FilledFraction = 1;
    F.Measured.Swings = 900;
    F.Measured.RateDegPerHour = Rates[Span];
    F.Measured.StdErrDegPerHour = 0.02;
    F.ExpectedDegPerHour = -11.86;
    F.ExpectedStdErrDegPerHour = 0.004;
    F.ZeroEllipseDegPerHour = ZeroEllipse[Span];
    F.ZeroEllipseStdErrDegPerHour = 0.021;
    F.EllipseSlopeDegPerHourPerMm = Slopes[Span];
    F.EllipseSlopeStdErrDegPerHourPerMm = 0.125;
    F.AirySlopeDegPerHourPerMm = 1.75;
    F.MinorAxisMm = -0.042;
    F.MinorAxisStdErrMm = 0.004;
    F.DeviationPercent = (Rates[Span] + 11.86) / -11.86 * 100;
    F.DeviationSigma = Sigmas[Span];
    F.Consistent = Sigmas[Span] < 3;
    S.Precession.Measured[Span] = F.Measured;
  }
  S.Precession.ExpectedDegPerHour = -11.86;
  return S;
}

// The same console while its swing plane has stood still for 1.5 hours: the verdicts give way.
inline TServeSnapshot StalledSnapshot() {
  TServeSnapshot S = FullSnapshot();
  S.Precession.Stalled = true;
  S.Precession.StallAzimuthDeg = 101.5;
  S.Precession.StallFromS = 7200;
  S.Precession.StallHours = 1.5;
  S.Precession.StallMinorAxisMm = 12.25;
  return S;
}
