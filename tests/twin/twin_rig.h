#pragma once
// Pendulums for the twin's tests: a "real" one (the simulator with its true values, the demo
// set's drive) and twins of it as precessa-report would fit them, run the way precessa-twin runs
// them, with the verdict's figures printed for the log.

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "sim/twin_file.h"
#include "sim/twin_run.h"
#include "support/twin_drive.h"
#include "twin/twin_options.h"
#include "twin/twin_verdict.h"

// What a pendulum is, as the simulator takes it.
struct TTruePendulum {
  double PeriodS = 4;
  double LatitudeDeg = 52;
  double AmplitudeMm = 230;
  double DampingTimeS = 3 * 3600;
  double AnisotropyPpm = 0;
  double StiffAxisDeg = 0;
  double RingTimeS = 0;
  double AzimuthDeg = 0;
  double MinorAxisMm = 0;
};

inline TTwinRunOptions RealRun(const TTruePendulum& T, double Hours) {
  TTwinRunOptions R;
  TPendulumOptions& P = R.Controller.Pendulum;
  P.PeriodSeconds = T.PeriodS;
  P.LatitudeDeg = T.LatitudeDeg;
  P.AmplitudeMm = T.AmplitudeMm;
  P.DampingTimeSeconds = T.DampingTimeS;
  P.AnisotropyPpm = T.AnisotropyPpm;
  P.AnisotropyAzimuthDeg = T.StiffAxisDeg;
  P.RingTimeSeconds = T.RingTimeS;
  P.AzimuthDeg = T.AzimuthDeg;
  P.EllipseMm = T.MinorAxisMm;
  R.Drive = TwinTestDrive(T.PeriodS, T.AmplitudeMm);
  R.Hours = Hours;
  return R;
}

// A value as a fit gives it, with its error and source.
inline TTwinValue Fitted(double Value, double StdErr, const char* Source = "precise rows, 23.5 h") {
  TTwinValue V;
  V.Value = Value;
  V.StdErr = StdErr;
  V.Source = Source;
  return V;
}

inline TTwinValue Missing(const char* Why) {
  TTwinValue V;
  V.Missing = Why;
  return V;
}

// The twin of a pendulum whose values are Truth's each off by the given shares (a fit's errors),
// the ring not seen, the drive as the real one's.
struct TFitErrors {
  double Anisotropy = 0, StiffAxisDeg = 0, DampingTime = 0, Amplitude = 0, AzimuthDeg = 0;
};

inline TTwin TwinOf(const TTruePendulum& T, const TFitErrors& E) {
  TTwin W;
  W.Note = "taken as ideal: ring_time_s (no ring seen in the ellipse's damping)";
  W.LatitudeDeg = Fitted(T.LatitudeDeg, std::numeric_limits<double>::quiet_NaN(), "Site.txt");
  W.PeriodS = Fitted(T.PeriodS, 2e-6);
  W.AmplitudeMm = Fitted(T.AmplitudeMm * (1 + E.Amplitude), 0.4);
  W.DampingTimeS = Fitted(T.DampingTimeS * (1 + E.DampingTime), 0.1 * T.DampingTimeS);
  W.AnisotropyPpm = Fitted(T.AnisotropyPpm * (1 + E.Anisotropy), 0.15 * T.AnisotropyPpm);
  W.StiffAxisDeg = Fitted(T.StiffAxisDeg + E.StiffAxisDeg, 6);
  W.AzimuthDeg = Fitted(T.AzimuthDeg + E.AzimuthDeg, 0.2, "last swing");
  W.MinorAxisMm = Fitted(T.MinorAxisMm, 0.1, "last swing");
  W.RingTimeS = Missing("no ring seen in the ellipse's damping");
  W.Drive = TwinTestDrive(T.PeriodS, T.AmplitudeMm);
  return W;
}

// The change of a trial by its option's name ("sim-ring-time").
inline TTwinChange ChangeOf(const std::string& Option, double Value) {
  for (const TTwinChangeKind& K : TwinChangeKinds())
    if (Option == K.Option) return {&K, Value};
  return {nullptr, Value};
}

inline TTwinVerdict JudgeRun(const TTwinRunOptions& Run, const char* Name) {
  const std::vector<TTwinSample> Samples = RunTwin(Run);
  const TTwinVerdict V =
      JudgeTwinRun(Samples, Run.Controller.Pendulum.PeriodSeconds, Run.Controller.Pendulum.LatitudeDeg);
  std::printf("[ %s ] %.1f h: %s; swept %.0f deg, mean rate %.2f deg/h\n", Name, Run.Hours, VerdictText(V).c_str(),
              V.CoveredDeg, V.MeanRateDegPerHour);
  std::fflush(stdout);
  return V;
}
