#include "analysis/drive_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/least_squares.h"

namespace {

struct TRunSlope {
  double SlopeMmPerS = 0;
  double StdErr = 0;
  double MeanAmplitudeMm = 0;
  double Current = 0;
};

// The line through the amplitudes of Swings[Begin, End): its slope with the error from the
// scatter about it, at the mean amplitude. False when the line cannot be told.
bool RunSlope(std::span<const TDriveSwing> Swings, size_t Begin, size_t End, TRunSlope& Out) {
  const double N = static_cast<double>(End - Begin);
  double St = 0, Sa = 0;
  for (size_t K = Begin; K < End; ++K) {
    St += Swings[K].TimeS;
    Sa += Swings[K].AmplitudeMm;
  }
  const double Mt = St / N, Ma = Sa / N;
  double Stt = 0, Sta = 0;
  for (size_t K = Begin; K < End; ++K) {
    Stt += (Swings[K].TimeS - Mt) * (Swings[K].TimeS - Mt);
    Sta += (Swings[K].TimeS - Mt) * (Swings[K].AmplitudeMm - Ma);
  }
  if (!(Stt > 0)) return false;
  const double Slope = Sta / Stt;
  double Residual = 0;
  for (size_t K = Begin; K < End; ++K) {
    const double R = Swings[K].AmplitudeMm - Ma - Slope * (Swings[K].TimeS - Mt);
    Residual += R * R;
  }
  Out.SlopeMmPerS = Slope;
  // The amplitude's measurement is never better than its resolution: a run whose amplitudes are
  // all alike has no zero error.
  Out.StdErr = std::sqrt(std::max(Residual / (N - 2), 1e-4) / Stt);
  Out.MeanAmplitudeMm = Ma;
  return std::isfinite(Slope) && std::isfinite(Out.StdErr);
}

std::string Text(const char* Format, double A, double B = 0, double C = 0) {
  char Buffer[200];
  std::snprintf(Buffer, sizeof Buffer, Format, A, B, C);
  return Buffer;
}

}  // namespace

TDriveResponse FitDriveResponse(std::span<const TDriveSwing> Swings, double MaximalCurrent, double MinimalCurrent,
                                double MaxGapS) {
  TDriveResponse R;
  if (!(MaximalCurrent > MinimalCurrent) || !(MinimalCurrent >= 0)) {
    R.Reason = "the maximal current is not above the minimal one";
    return R;
  }
  const auto Usable = [](const TDriveSwing& S) {
    return S.Current != 0 && std::isfinite(S.AmplitudeMm) && S.AmplitudeMm > 0 && std::isfinite(S.TimeS);
  };
  std::vector<TRunSlope> Slopes;
  size_t K = 0;
  while (K < Swings.size()) {
    if (!Usable(Swings[K])) {
      ++K;
      continue;
    }
    // A stretch at one current without a gap.
    size_t End = K + 1;
    while (End < Swings.size() && Usable(Swings[End]) && Swings[End].Current == Swings[K].Current &&
           Swings[End].TimeS > Swings[End - 1].TimeS && Swings[End].TimeS - Swings[End - 1].TimeS <= MaxGapS)
      ++End;
    if (End - K >= static_cast<size_t>(MinResponseRunSwings)) {
      // Its pieces; a short last piece (under a third of the stretch's minimum) is left out.
      for (size_t Piece = K; Piece < End;) {
        size_t Stop = Piece + 1;
        while (Stop < End && Swings[Stop].TimeS - Swings[Piece].TimeS < ResponseRunSeconds) ++Stop;
        TRunSlope S;
        if (Stop - Piece >= static_cast<size_t>(MinResponseRunSwings / 3) && RunSlope(Swings, Piece, Stop, S)) {
          S.Current = Swings[K].Current > 0 ? MaximalCurrent : MinimalCurrent;
          Slopes.push_back(S);
        }
        Piece = Stop;
      }
    }
    K = End;
  }
  R.Runs = static_cast<int>(Slopes.size());
  if (Slopes.size() < static_cast<size_t>(MinResponseRuns)) {
    R.Reason = Slopes.empty() ? Text(
                                    "the amplitude control never held one current for %.0f swings: the amplitude's "
                                    "change from swing to swing lies below what the rim's pass times resolve",
                                    MinResponseRunSwings)
                              : Text("only %.0f pieces of %.0f s at one current (%.0f needed)",
                                     static_cast<double>(Slopes.size()), ResponseRunSeconds, MinResponseRuns);
    return R;
  }
  // slope = (1 / tau) (-A) + g I, each slope weighted by its own error.
  TLinearFit Fit(2);
  for (const TRunSlope& S : Slopes) {
    const double X[2] = {-S.MeanAmplitudeMm, S.Current};
    Fit.Add(X, S.SlopeMmPerS, 1 / (S.StdErr * S.StdErr));
  }
  if (!Fit.Solve()) {
    R.Reason = "the stretches at one current do not tell the damping from the drive";
    return R;
  }
  const double Rate = Fit.Coefficient(0), RateErr = Fit.StdErr(0);
  const double Gain = Fit.Coefficient(1), GainErr = Fit.StdErr(1);
  // Both must stand out of their errors by 3: a damping time known to a third at worst.
  if (!(Rate > 3 * RateErr) || !(Gain > 3 * GainErr)) {
    R.Reason = Text("the %.0f pieces at one current do not tell the damping from the drive (1/tau = %.3g +- %.2g /s)",
                    static_cast<double>(Slopes.size()), Rate, RateErr);
    return R;
  }
  R.DampingTimeS = 1 / Rate;
  R.DampingTimeStdErrS = RateErr / (Rate * Rate);
  R.GainMmPerSPerStep = Gain;
  R.GainStdErr = GainErr;
  return R;
}
