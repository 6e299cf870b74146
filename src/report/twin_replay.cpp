/*
 * Replays the fitted twin over the last stretch of the swing log and judges it against the
 * measurements. ReplayTwin finds the first steady precise row within ReplaySpanMs of the last
 * record, and StartState fits the start state from the ten minutes after it. A copy of the twin is
 * seeded with that azimuth, minor axis and amplitude and run for the same hours. Measured rows and
 * twin samples, both as seconds from From, are cut into half hours for SpanFigures; Compare
 * reduces each figure to an rms difference and a limit, and Judge writes the verdict. Each early
 * return sets Reason, which makes Done false.
 */
#include "report/twin_replay.h"

#include <algorithm>
#include <cmath>

#include "analysis/precession_laws.h"
#include "analysis/span_figures.h"
#include "analysis/stall_watch.h"
#include "report/plot_ticks.h"

namespace {

// The measured state at From: the line through the first minutes' unwrapped angles at From, the
// mean of their minor axes and measured amplitudes.
bool StartState(const TReportInput& In, const TReportFigures& F, size_t Begin, TTwinReplay& R) {
  const TSwingSeries& S = In.Swings;
  constexpr int64_t StateMs = 10 * 60 * 1000;
  // Sums for a least-squares line of angle against seconds since From, plus plain means of the
  // finite minor axes and the positive amplitudes.
  double N = 0, St = 0, Sa = 0, Stt = 0, Sta = 0, MinorN = 0, Minor = 0, AmpN = 0, Amp = 0;
  for (size_t K = Begin; K < S.Size() && S.Time[K] < R.From + StateMs; ++K) {
    if (!S.Precise(K) || S.Settling(K) || !std::isfinite(F.Unwrapped[K])) continue;
    const double T = static_cast<double>(S.Time[K] - R.From) / 1000.0;
    N += 1;
    St += T;
    Sa += F.Unwrapped[K];
    Stt += T * T;
    Sta += T * F.Unwrapped[K];
    if (std::isfinite(S.Minor[K])) MinorN += 1, Minor += S.Minor[K];
    if (std::isfinite(S.Amplitude[K]) && S.Amplitude[K] > 0) AmpN += 1, Amp += S.Amplitude[K];
  }
  // Example: angles 10, 11, 12 at t = 0, 60, 120 give Denominator 21600, Slope 1/60, and a start
  // angle of (33 − 3)/3 = 10, the line's value at From.
  const double Denominator = N * Stt - St * St;
  // At least three usable rows with distinct times and one finite minor axis are needed; a missing
  // amplitude only leaves StartAmplitudeMm NaN.
  if (N < 3 || !(Denominator > 0) || MinorN < 1) return false;
  const double Slope = (N * Sta - St * Sa) / Denominator;
  R.StartAngleDeg = (Sa - Slope * St) / N;
  R.StartMinorMm = Minor / MinorN;
  R.StartAmplitudeMm = AmpN > 0 ? Amp / AmpN : std::numeric_limits<double>::quiet_NaN();
  return true;
}

// Blocks lacking the measured figure, its error or the twin's figure are skipped. Example:
// differences 0.1 and 0.3 give Rms √0.05 ≈ 0.224; measured errors of 0.1 and twin errors of 0 give
// Limit 0.3, so the figure agrees.
TReplayFigure Compare(const std::vector<TReplayBlock>& Blocks, double TReplayBlock::*Measured,
                      double TReplayBlock::*Error, double TReplayBlock::*Twin, double TReplayBlock::*TwinError) {
  TReplayFigure C;
  double Squares = 0, Errors = 0;
  for (const TReplayBlock& B : Blocks) {
    if (!std::isfinite(B.*Measured) || !std::isfinite(B.*Error) || !std::isfinite(B.*Twin)) continue;
    Squares += (B.*Twin - B.*Measured) * (B.*Twin - B.*Measured);
    Errors += (B.*Error) * (B.*Error) + (B.*TwinError) * (B.*TwinError);
    ++C.Blocks;
  }
  // Below MinReplayBlocks, Rms and Limit stay NaN and Agrees() is false, because NaN <= NaN is
  // false.
  if (C.Blocks < MinReplayBlocks) return C;
  C.Rms = std::sqrt(Squares / C.Blocks);
  C.Limit = ReplaySigmas * std::sqrt(Errors / C.Blocks);
  return C;
}

// The rate is always judged, because ReplayTwin returns before Judge when too few rate blocks
// exist. The minor axis is judged only with enough blocks, and the stall only when StallKnown.
void Judge(TTwinReplay& R) {
  std::vector<std::string> Off;
  if (!R.Rate.Agrees())
    Off.push_back("the rate differs by " + FormatNumber(R.Rate.Rms, 3) + " °/h rms (within " +
                  FormatNumber(R.Rate.Limit, 3) + " expected)");
  if (R.Minor.Blocks >= MinReplayBlocks && !R.Minor.Agrees())
    Off.push_back("the minor axis differs by " + FormatNumber(R.Minor.Rms, 2) + " mm rms (within " +
                  FormatNumber(R.Minor.Limit, 2) + " expected)");
  if (R.StallKnown && R.MeasuredStalled != R.TwinStalled)
    Off.push_back(R.MeasuredStalled ? "the pendulum's plane stalled, the twin's did not"
                                    : "the twin's plane stalled, the pendulum's did not");
  R.Replays = Off.empty();
  if (R.Replays) {
    R.Verdict = "The twin replays its pendulum: the rate differs by " + FormatNumber(R.Rate.Rms, 3) + " °/h rms over " +
                std::to_string(R.Rate.Blocks) + " half hours (within " + FormatNumber(R.Rate.Limit, 3) + " expected)";
    if (R.Minor.Blocks >= MinReplayBlocks)
      R.Verdict += ", the minor axis by " + FormatNumber(R.Minor.Rms, 2) + " mm rms";
    if (R.StallKnown) R.Verdict += R.MeasuredStalled ? ", and both planes stalled" : ", and neither plane stalled";
    R.Verdict += ".";
    return;
  }
  R.Verdict = "The twin does not replay its pendulum: ";
  for (size_t K = 0; K < Off.size(); ++K) R.Verdict += (K ? "; " : "") + Off[K];
  R.Verdict += ".";
}

}  // namespace

// Only Reason is set, so Done() is false and the page shows just that reason.
TTwinReplay NoReplay(const std::string& Reason) {
  TTwinReplay R;
  R.Reason = Reason;
  return R;
}

TTwinReplay ReplayTwin(const TTwin& Twin, const TReportInput& In, const TReportFigures& F,
                       const std::function<void(double)>& Progress) {
  TTwinReplay R;
  const TSwingSeries& S = In.Swings;
  if (S.Size() == 0) {
    R.Reason = "no swing records";
    return R;
  }
  // The first steady precise row of the last day.
  const TRealTimeMs Last = S.Time.back();
  size_t Begin = S.Size();
  for (size_t K = 0; K < S.Size(); ++K)
    if (S.Time[K] >= Last - ReplaySpanMs && S.Precise(K) && !S.Settling(K) && std::isfinite(F.Unwrapped[K])) {
      Begin = K;
      break;
    }
  if (Begin == S.Size()) {
    R.Reason = "no steady precise rows (a data log's whole degrees and mm cannot start the twin)";
    return R;
  }
  R.From = S.Time[Begin];
  R.To = Last;
  // Two half hours, one hour in all, are needed between From and the last record.
  if (R.To - R.From < MinReplayBlocks * ReplayBlockMs) {
    R.Reason = "the precise rows span " + FormatNumber(static_cast<double>(R.To - R.From) / MsPerHour, 2) +
               " h; the rates of two half hours are needed";
    return R;
  }
  if (!StartState(In, F, Begin, R)) {
    R.Reason = "too few steady precise rows in the first minutes of the span to start the twin";
    return R;
  }

  // The copy gets the measured start; clearing Missing marks the values as known. The fitted Twin
  // itself is left unchanged.
  TTwin Start = Twin;
  double Azimuth = std::fmod(R.StartAngleDeg, 180.0);
  if (Azimuth < 0) Azimuth += 180;
  Start.AzimuthDeg.Value = Azimuth;
  Start.AzimuthDeg.Missing.clear();
  Start.MinorAxisMm.Value = R.StartMinorMm;
  Start.MinorAxisMm.Missing.clear();
  if (std::isfinite(R.StartAmplitudeMm)) {
    Start.AmplitudeMm.Value = R.StartAmplitudeMm;
    Start.AmplitudeMm.Missing.clear();
  }
  TTwinRunOptions O;
  O.Controller = TwinControllerOptions(Start, &R.Ideal);
  O.Drive = Twin.Drive;
  O.Hours = static_cast<double>(R.To - R.From) / MsPerHour;
  O.Progress = Progress;
  R.Samples = RunTwin(O);
  if (R.Samples.empty()) {
    R.Reason = "the twin gave no swings";
    return R;
  }
  // The nearest multiple of 180° to the gap between the measured start and the twin's first angle.
  R.AngleOffsetDeg = 180.0 * std::round((R.StartAngleDeg - R.Samples.front().AngleDeg) / 180.0);

  // Both as swing samples in seconds from From, for the same figures path.
  std::vector<TSwingSample> Measured, Own;
  // Here every precise row counts, settling ones included, unlike the start fit.
  for (size_t K = Begin; K < S.Size(); ++K) {
    if (S.Precise(K)) Measured.push_back(SampleOf(S, K, R.From));
  }
  const double Period = O.Controller.Pendulum.PeriodSeconds;
  const double Foucault = FoucaultRateDegPerHour(F.LatitudeDeg);
  TStallWatch Watch;
  for (const TTwinSample& T : R.Samples) {
    TSwingSample W;
    W.TimeS = T.TimeS;
    W.AngleDeg = T.AngleDeg;
    // The twin's semi-major axis stands for the amplitude too, and every sample takes the
    // controller's period.
    W.SemiMajorMm = W.AmplitudeMm = T.SemiMajorMm;
    W.SemiMinorMm = T.MinorAxisMm;
    W.PeriodS = Period;
    Own.push_back(W);
    Watch.Add(T.TimeS, T.AngleDeg, T.MinorAxisMm, false, Foucault);
  }
  // Zero when the value is unknown, zero or has no finite error, so it adds nothing to the hypot.
  const auto Relative = [](const TTwinValue& V) {
    return V.Known() && V.Value != 0 && std::isfinite(V.StdErr) ? V.StdErr / std::fabs(V.Value) : 0.0;
  };
  // Without a known anisotropy SupportRelErr stays 0, and so do all of the twin's errors.
  if (Twin.AnisotropyPpm.Known())
    R.SupportRelErr = std::hypot(Relative(Twin.AnisotropyPpm), Relative(Twin.EllipseDampingS));
  // Integer division drops a partial last half hour: 2.7 h gives 5 blocks.
  const int Blocks = static_cast<int>((R.To - R.From) / ReplayBlockMs);
  for (int B = 0; B < Blocks; ++B) {
    const double B0 = static_cast<double>(B) * ReplayBlockMs / 1000.0, B1 = B0 + ReplayBlockMs / 1000.0;
    const TPrecessionSpanFigures M = SpanFigures(Measured, F.LatitudeDeg, B0, B1);
    const TPrecessionSpanFigures T = SpanFigures(Own, F.LatitudeDeg, B0, B1);
    if (!M.Published() || !T.Published()) continue;
    TReplayBlock X;
    X.From = R.From + static_cast<int64_t>(B) * ReplayBlockMs;
    X.MeasuredRate = M.Measured.RateDegPerHour;
    X.MeasuredRateErr = M.Measured.StdErrDegPerHour;
    X.TwinRate = T.Measured.RateDegPerHour;
    X.MeasuredMinor = M.MinorAxisMm;
    X.MeasuredMinorErr = M.MinorAxisStdErrMm;
    X.TwinMinor = T.MinorAxisMm;
    // Example: a measured rate of 11 °/h, Foucault's 10 °/h and SupportRelErr 0.2 give 0.2 °/h.
    // With no finite latitude rate it is 0.
    X.TwinRateErr = std::isfinite(Foucault) ? std::fabs(X.MeasuredRate - Foucault) * R.SupportRelErr : 0.0;
    X.TwinMinorErr = std::isfinite(X.MeasuredMinor) ? std::fabs(X.MeasuredMinor) * R.SupportRelErr : 0.0;
    R.Blocks.push_back(X);
  }
  R.Rate = Compare(R.Blocks, &TReplayBlock::MeasuredRate, &TReplayBlock::MeasuredRateErr, &TReplayBlock::TwinRate,
                   &TReplayBlock::TwinRateErr);
  R.Minor = Compare(R.Blocks, &TReplayBlock::MeasuredMinor, &TReplayBlock::MeasuredMinorErr, &TReplayBlock::TwinMinor,
                    &TReplayBlock::TwinMinorErr);
  // Rate blocks below MinReplayBlocks set Reason, so the blocks gathered so far are never shown.
  if (R.Rate.Blocks < MinReplayBlocks) {
    R.Reason = "fewer than two half hours whose swings cover 90 % of them on both sides";
    return R;
  }
  R.StallKnown = std::isfinite(Foucault);
  // The pendulum counts as stalled when any report stall ends at or after From.
  for (const TReportStall& St : F.Stalls) R.MeasuredStalled = R.MeasuredStalled || St.To >= R.From;
  // The twin counts as stalled if the watch is still stalled or recorded any ended stall.
  R.TwinStalled = Watch.Stalled() || !Watch.Ended().empty();
  Judge(R);
  return R;
}
