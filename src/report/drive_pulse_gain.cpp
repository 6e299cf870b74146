/*
 * Finds how strongly one step of drive current raises the amplitude. It runs the simulated
 * controller alone with no damping, the maximal current forced and a known push per step, then
 * fits a least-squares line to the amplitude after the settling time. Dividing that slope by the
 * push and by the current the converter can really give turns it into mm/s of amplitude per m/s^2
 * of push per step. Any case where this cannot be measured returns NaN with a reason.
 */
#include "report/drive_pulse_gain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/twin_run.h"

TDrivePulseGain MeasureDrivePulseGain(const TControllerSettings& Drive, double PeriodS, double AmplitudeMm,
                                      double LatitudeDeg, int TickMicroseconds) {
  TDrivePulseGain G;
  G.MmPerSPerAccel = std::numeric_limits<double>::quiet_NaN();
  // Without a drive, with an empty window or with no maximal current there is no pulse, so no
  // slope could be measured.
  if (!Drive.EnableDrive || Drive.TDrive_Start >= Drive.TDrive_Stop || Drive.Drive_MaximalCurrent == 0) {
    G.Reason = "the drive gives no pulse with these settings";
    return G;
  }
  // A push that moves the amplitude by a few mm in the run, well inside the detectors' windows.
  constexpr double PushPerStep = 1e-5;
  TTwinRunOptions O;
  TPendulumOptions& P = O.Controller.Pendulum;
  // A period, amplitude or latitude that is not finite, or a period or amplitude that is not
  // positive, keeps the simulator's default instead.
  P.PeriodSeconds = std::isfinite(PeriodS) && PeriodS > 0 ? PeriodS : P.PeriodSeconds;
  P.AmplitudeMm = std::isfinite(AmplitudeMm) && AmplitudeMm > 0 ? AmplitudeMm : P.AmplitudeMm;
  P.LatitudeDeg = std::isfinite(LatitudeDeg) ? LatitudeDeg : P.LatitudeDeg;
  // With damping off, only the drive's pulses change the amplitude, so the fitted slope is the
  // drive's effect alone.
  P.DampingTimeSeconds = 0;
  O.Controller.DriveAccelPerCurrent = PushPerStep;
  O.Controller.TickMicroseconds = TickMicroseconds;
  O.Drive = Drive;
  O.Drive.ForceMaximalDriveCurrent = true;
  O.Drive.ForceMinimalDriveCurrent = false;
  // The run length is given in hours: 150 s is about 0.0417 h.
  O.Hours = CalibrationSeconds / 3600;
  const std::vector<TTwinSample> Samples = RunTwin(O);
  // The amplitude's line after the detectors have locked.
  double N = 0, St = 0, Sa = 0, Stt = 0, Sta = 0;
  for (const TTwinSample& S : Samples) {
    if (S.TimeS < CalibrationSettleS || !std::isfinite(S.SemiMajorMm)) continue;
    N += 1;
    St += S.TimeS;
    Sa += S.SemiMajorMm;
    Stt += S.TimeS * S.TimeS;
    Sta += S.TimeS * S.SemiMajorMm;
  }
  const double Denominator = N * Stt - St * St;
  // Fewer than 10 samples after settling, or samples all at one time, leave the slope at 0, which
  // the check below turns into a failure.
  const double Slope = N >= 10 && Denominator > 0 ? (N * Sta - St * Sa) / Denominator : 0;
  const double Current = std::min<double>(Drive.Drive_MaximalCurrent, 1023);
  // For example, a slope of 0.05 mm/s with a maximal current of 500 gives 0.05 / (1e-5 * 500) =
  // 10.
  const double Gain = Slope / (PushPerStep * Current);
  // The negated comparison also catches a NaN gain, as well as a zero or falling amplitude.
  if (!(Gain > 0) || !std::isfinite(Gain)) {
    G.Reason = "the drive's pulses did not raise the amplitude of a bare controller run with these settings";
    return G;
  }
  G.MmPerSPerAccel = Gain;
  return G;
}
