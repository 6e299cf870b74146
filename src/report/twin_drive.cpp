/*
 * Fits the twin's damping time, ring time and drive push per current step from the swings and the
 * drive log. FitTwinDrive first fits the amplitude's response to the current and rejects one whose
 * damping time lies far below twice the ellipse's. FitDamping then sets the damping and ring
 * times. FitDriveAccel runs after it because it reads T.DampingTimeS. A figure that cannot be
 * found is stored as missing with a reason text.
 */
#include "report/twin_drive.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/drive_response.h"
#include "report/drive_pulse_gain.h"
#include "report/plot_ticks.h"
#include "report/twin_values.h"

namespace {

// NaN is passed on for inputs that are not known.
constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();

// The damping time and the drive's gain from the amplitude's response (see drive_response.h).
TDriveResponse FitResponse(const TReportInput& In, const TDriveLog& Drive, const TDriveParameters& Parameters) {
  const TSwingSeries& S = In.Swings;
  std::vector<TDriveSwing> Swings;
  Swings.reserve(S.Size());
  // Only indices present in both series are walked, and only precise swings are kept. Times count
  // in seconds from the first swing of any kind.
  for (size_t K = 0; K < S.Size() && K < Drive.Current.size(); ++K) {
    if (!S.Precise(K)) continue;
    TDriveSwing D;
    D.TimeS = static_cast<double>(S.Time[K] - S.Time[0]) / 1000.0;
    D.AmplitudeMm = S.Amplitude[K];
    D.Current = static_cast<int>(Drive.Current[K]);
    Swings.push_back(D);
  }
  // Unknown currents are reported ahead of a lack of precise swings.
  if (!Parameters.Known) {
    TDriveResponse R;
    R.Reason = "the currents are not known (" + Parameters.Problem + ")";
    return R;
  }
  if (Swings.empty()) {
    TDriveResponse R;
    R.Reason = "no precise rows with a measured amplitude";
    return R;
  }
  return FitDriveResponse(Swings, Parameters.MaximalCurrent(), Parameters.MinimalCurrent());
}

void FitDamping(const TReportSuspension& Su, const TDriveResponse& Response, TTwin& T) {
  const TSuspensionFigures& F = Su.Figures;
  // The suspension's own reason when it has no rows; otherwise the anisotropy reason if there is
  // one, else the ellipse damping reason.
  const std::string EllipseReason =
      Su.Rows == 0 ? Su.Reason : (F.AnisotropyReason.empty() ? F.EllipseDampingReason : F.AnisotropyReason);
  const bool Ellipse = std::isfinite(F.EllipseDampingS) && F.EllipseDampingS > 0;
  T.EllipseDampingS = Ellipse ? TwinValueOf(F.EllipseDampingS, F.EllipseDampingSStdErr,
                                            "the suspension's fit of the minor axis against the azimuth")
                              : TwinMissing(EllipseReason);
  // The response fit is used first, then twice the ellipse's time with the response's reason in
  // its text, and otherwise missing with both reasons.
  if (Response.Known()) {
    T.DampingTimeS = TwinValueOf(Response.DampingTimeS, Response.DampingTimeStdErrS,
                                 "the amplitude's rise and fall at the maximal and the minimal current (" +
                                     std::to_string(Response.Runs) + " two-minute pieces of stretches at one current)");
  } else if (Ellipse) {
    T.DampingTimeS =
        TwinValueOf(2 * F.EllipseDampingS, 2 * F.EllipseDampingSStdErr,
                    "twice the ellipse's damping time, taking the ring as none (the drive pushes along the "
                    "radius and leaves the ellipse alone; the air damps its angular momentum twice as fast "
                    "as the amplitude): " +
                        Response.Reason);
  } else {
    T.DampingTimeS =
        TwinMissing(Response.Reason + "; the ellipse's damping is not known either (" + EllipseReason + ")");
  }
  // The ring: what the ellipse loses beyond the air's share, 1/ring = 1/ellipse - 2/tau.
  if (!Ellipse) {
    T.RingTimeS = TwinMissing(EllipseReason);
  } else if (!Response.Known()) {
    T.RingTimeS = TwinMissing("taken as none: the damping time comes from the ellipse's decay");
  } else {
    const double E = F.EllipseDampingS, Tau = Response.DampingTimeS;
    // For example, ellipse 1000 s and tau 3000 s give 0.001 − 0.000667 = 0.000333 per s, a ring of
    // about 3000 s. The error combines both terms' derivative-scaled errors in quadrature.
    const double Rate = 1 / E - 2 / Tau;
    const double Error = std::hypot(F.EllipseDampingSStdErr / (E * E), 2 * Response.DampingTimeStdErrS / (Tau * Tau));
    const std::string Figure = "1/ring = " + FormatWithError(Rate * 3600, Error * 3600, 2) + " per hour";
    // A ring is taken only beyond three standard errors. A rate that is clearly negative
    // contradicts the model, and one within the band cannot be told from zero.
    if (Rate > 3 * Error)
      T.RingTimeS = TwinValueOf(1 / Rate, Error / (Rate * Rate),
                                "1/ring = 1/ellipse damping - 2/damping time: the ellipse decays faster than the air "
                                "explains");
    else if (Rate < -3 * Error)
      T.RingTimeS = TwinMissing("the ellipse decays more slowly than the damping explains (" + Figure +
                                "): something feeds it, no ring takes it");
    else
      T.RingTimeS = TwinMissing("the ellipse decays as the damping alone explains (" + Figure + ")");
  }
}

// The push per step of current: the gain over what a unit of push does in a bare controller run.
void FitDriveAccel(const TDriveResponse& Response, const TDriveParameters& Parameters, TTwin& T) {
  if (!Parameters.Known) {
    T.DriveAccelPerCurrent = TwinMissing("the drive's settings are not known (" + Parameters.Problem + ")");
    return;
  }
  // An unknown period goes on as NaN, while an unknown amplitude falls back to the set-point.
  const double Period = T.PeriodS.Known() ? T.PeriodS.Value : Unknown;
  const double Amplitude = T.AmplitudeMm.Known() ? T.AmplitudeMm.Value : Parameters.SetPointAmplitudeMm;
  double Gain = Unknown, GainErr = Unknown;
  std::string How;
  if (Response.Known()) {
    Gain = Response.GainMmPerSPerStep;
    GainErr = Response.GainStdErr;
    How = "the amplitude's gain per step of current";
  } else if (T.DampingTimeS.Known() && T.AmplitudeMm.Known() && T.MaximalCurrentShare.Known()) {
    // The energy balance: the air's loss A / tau is what the mean current's pulses give back.
    const double Min = Parameters.MinimalCurrent(), Max = Parameters.MaximalCurrent();
    // The mean current is interpolated: with Min 10, Max 50 and a share of 0.25 it is 10 + 0.25 ×
    // 40 = 20.
    const double Current = Min + T.MaximalCurrentShare.Value * (Max - Min);
    const double CurrentErr = T.MaximalCurrentShare.StdErr * (Max - Min);
    if (!(Current > 0)) {
      T.DriveAccelPerCurrent = TwinMissing("the mean drive current is zero");
      return;
    }
    const double Tau = T.DampingTimeS.Value;
    // For example, A = 50 mm, tau = 1000 s and current 20 give 0.0025 mm/s per step. The relative
    // errors add in quadrature.
    Gain = T.AmplitudeMm.Value / (Tau * Current);
    GainErr =
        Gain * std::sqrt(std::pow(T.DampingTimeS.StdErr / Tau, 2) +
                         std::pow(T.AmplitudeMm.StdErr / T.AmplitudeMm.Value, 2) + std::pow(CurrentErr / Current, 2));
    How = "the energy balance amplitude / damping time = gain x mean current";
  } else {
    T.DriveAccelPerCurrent = TwinMissing(
        "neither the amplitude's response to the current nor the damping time, the "
        "amplitude and the share of maximal current are known");
    return;
  }
  const TDrivePulseGain Pulse =
      MeasureDrivePulseGain(Parameters.Settings, Period, Amplitude,
                            T.LatitudeDeg.Known() ? T.LatitudeDeg.Value : Unknown, T.TickMicroseconds);
  // When the bare run gives no finite gain per unit of push, its own reason is kept.
  if (!std::isfinite(Pulse.MmPerSPerAccel)) {
    T.DriveAccelPerCurrent = TwinMissing(Pulse.Reason);
    return;
  }
  T.DriveAccelPerCurrent =
      TwinValueOf(Gain / Pulse.MmPerSPerAccel, std::isfinite(GainErr) ? GainErr / Pulse.MmPerSPerAccel : Unknown,
                  How + ", over the amplitude's rise per unit of push in a bare controller run of " +
                      FormatNumber(CalibrationSeconds, 0) + " s with these settings");
}

}  // namespace

void FitTwinDrive(const TReportInput& In, const TReportSuspension& Su, const TDriveLog& Drive,
                  const TDriveParameters& Parameters, TTwin& T) {
  TDriveResponse Response = FitResponse(In, Drive, Parameters);
  // A ring can only hasten the ellipse's decay: the air alone damps it at half the amplitude's
  // time. A response whose damping time lies well below twice the ellipse's has read the control's
  // switching, not the air (a few short pieces near the set-point): it is not taken.
  const TSuspensionFigures& F = Su.Figures;
  if (Response.Known() && std::isfinite(F.EllipseDampingS) && F.EllipseDampingS > 0) {
    const double Floor = 2 * F.EllipseDampingS;
    const double Apart = std::hypot(Response.DampingTimeStdErrS, 2 * F.EllipseDampingSStdErr);
    // For example, an ellipse time of 1000 s gives a floor of 2000 s. A response of 1200 ± 100 s
    // with an ellipse error of 50 s gives Apart ≈ 141, and 1200 + 424 < 2000, so the response's
    // reason is replaced.
    if (Response.DampingTimeS + 3 * Apart < Floor)
      Response.Reason = "the amplitude's rise and fall at one current gave " +
                        FormatWithError(Response.DampingTimeS, Response.DampingTimeStdErrS, 0) +
                        " s, far below twice the ellipse's damping time (" + FormatNumber(Floor, 0) +
                        " s), which no ring can shorten: the pieces at one current do not tell the air";
  }
  // Order matters: FitDriveAccel reads the DampingTimeS that FitDamping sets.
  FitDamping(Su, Response, T);
  FitDriveAccel(Response, Parameters, T);
}
