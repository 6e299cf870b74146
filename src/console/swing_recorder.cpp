/*
 * Builds one swing row per swing record and appends it to the row log under the logging's current
 * file name. The row draws on the process image, the parameters, the clock and position figures
 * held by reference. SwingRecorded stamps the real time, then takes the period, the amplitude from
 * the rim crossing and the major axis, the climate, the sync detector and the settling state, then
 * writes the row. The referenced doubles are read at each call, so they must hold the current
 * swing's figures when it runs.
 */
#include "console/swing_recorder.h"

#include <cmath>
#include <ctime>

#include "processing/measured_period.h"

double SwingPeriodSeconds(const TProcessImage& I, double TicksPerSecond) {
  const uint32_t Ticks = MeasuredPeriodTicks(I, TicksPerSecond);
  // A zero tick count means no plausible period and gives NaN, not 0 s.
  return Ticks > 0 ? Ticks / TicksPerSecond : std::nan("");
}

void RealTimeOf(const TLocalTime& Local, int64_t& RealTimeMs, int32_t& UtcOffsetMinutes) {
  std::tm Tm{};
  Tm.tm_year = Local.Year - 1900;
  Tm.tm_mon = Local.Month - 1;
  Tm.tm_mday = Local.Day;
  Tm.tm_hour = Local.Hour;
  Tm.tm_min = Local.Minute;
  // A leap second (60) is given to mktime as 59. The 1000 ms added to the offset below accounts
  // for it, so the offset is not a second out.
  Tm.tm_sec = Local.Second > 59 ? 59 : Local.Second;
  Tm.tm_isdst = -1;
  const std::time_t Utc = std::mktime(&Tm);
  const int64_t LocalMs = LocalClockMs(Local);
  // When mktime cannot place the time, the local time is taken as UTC with offset 0.
  if (Utc == static_cast<std::time_t>(-1)) {
    RealTimeMs = LocalMs;
    UtcOffsetMinutes = 0;
    return;
  }
  const int64_t OffsetMs =
      LocalMs - (static_cast<int64_t>(Utc) * 1000 + Local.Millisecond + (Local.Second > 59 ? 1000 : 0));
  // Rounding to whole minutes absorbs any leftover milliseconds. At UTC+2, OffsetMs comes to
  // 7,200,000, which gives 120 minutes, and RealTimeMs is the local milliseconds less 7,200,000.
  UtcOffsetMinutes = static_cast<int32_t>(std::llround(OffsetMs / 60000.0));
  RealTimeMs = LocalMs - static_cast<int64_t>(UtcOffsetMinutes) * 60000;
}

namespace {

TSyncDetector SyncDetectorOf(TDrive_SyncMode Mode) {
  switch (Mode) {
    case Drive_SyncByCharronRing:
      return TSyncDetector::Charron;
    case Drive_SyncByCenter_Mag:
      return TSyncDetector::CenterMag;
    case Drive_SyncByCenter_Cap:
      return TSyncDetector::CenterCap;
    case Drive_SyncByResonance:
      return TSyncDetector::Resonance;
  }
  // Reached only for a mode value outside the four cases; the centre magnetic detector is then
  // reported.
  return TSyncDetector::CenterMag;
}

}  // namespace

TSwingRecorder::TSwingRecorder(const TProcessImage& Image, const TParameterSet& Parameters, TLogging& Logging,
                               const TClock& Clock, const double& MajorAxisUnits, const double& MinorToMajor,
                               const double& AngleDeg, const TLinkAccounting& Link, double TicksPerSecond)
    : FImage(Image),
      FParameters(Parameters),
      FLogging(Logging),
      FClock(Clock),
      FMajorAxisUnits(MajorAxisUnits),
      FMinorToMajor(MinorToMajor),
      FAngleDeg(AngleDeg),
      FLink(Link),
      FTicksPerSecond(TicksPerSecond),
      FRowLog(Logging) {}

double TSwingRecorder::RimAmplitudeMm(double PeriodS) {
  // The first half swing's rim-1 pass counts when the rim detector is on and no rim-1 pass was
  // missed since the last swing (a swing too small for the coil misses them all).
  const TProcessImage& I = FImage;
  // Counts are compared, not a flag: any rise since the last swing means a rim-1 pass was missed
  // in this swing. The count is taken at every call, even when the result will be NaN.
  const bool Missed = FLink.MissedRim1_Mag != FMissedRim1;
  FMissedRim1 = FLink.MissedRim1_Mag;
  // A zero pass time is treated as no rim-1 pass recorded.
  if (!FParameters.EnableDetectorRimPass_Mag || Missed || I.TPassRim1_Mag_HfSw1 == 0) return std::nan("");
  return RimCrossingAmplitudeMm(I.TPassRim1_Mag_HfSw1, PeriodS * FTicksPerSecond, FParameters.RimCoilRadius_mm);
}

void TSwingRecorder::SwingRecorded(double SteadySeconds) {
  const TProcessImage& I = FImage;
  const TParameterSet& P = FParameters;
  TSwingRow& R = FRow;
  RealTimeOf(FClock.Now(), R.RealTimeMs, R.UtcOffsetMinutes);
  R.AngleDeg = std::isfinite(FAngleDeg) ? FAngleDeg : I.PrecessionAngle_Degrees;
  R.SemiMajorMm = I.EllipseMajorAxis_mm;
  R.PeriodS = SwingPeriodSeconds(I, FTicksPerSecond);
  const TMeasuredAmplitude Amplitude =
      MeasureAmplitude(RimAmplitudeMm(R.PeriodS), FMajorAxisUnits, FCalibration, P.CalibrateEllipseAxis_mm);
  R.AmplitudeMm = Amplitude.Mm;
  R.AmplitudeSource = Amplitude.Source;
  // The minor axis from all the swing's readings, to the measured amplitude's scale (the data
  // log's keeps the centre pass's, scaled as ever).
  R.SemiMinorMm = FMinorToMajor * (std::isfinite(R.AmplitudeMm) ? R.AmplitudeMm : R.SemiMajorMm);
  // With BME280Error set, all three climate values are NaN rather than stale numbers.
  const bool Climate = !I.BME280Error;
  R.TemperatureC = Climate ? I.BME_Temperature / 10.0 : std::nan("");
  R.HumidityPct = Climate ? static_cast<double>(I.BME_Hygro) : std::nan("");
  R.PressureHPa = Climate ? I.BME_Baro / 10.0 : std::nan("");
  R.SyncDetector = SyncDetectorOf(P.Drive_SyncMode);
  // The settling length is reset from the parameters at every swing, so a change takes effect at
  // the next row. The zero factor is passed as 0 when auto-zero is off.
  const double ZeroFactor = P.AutoZeroPositionData ? P.PMSZeroAverageFactor : 0.0;
  FSettling.SetSwings(SettlingSwings(ZeroFactor, 0.1, 0.1));
  R.Settling = FSettling.Swing(SteadySeconds, R.PeriodS);
  // FHaveRow is set before the append, so LastRow holds this row even if writing it fails.
  FHaveRow = true;
  FRowLog.Append(FLogging.LogFileName, R);
}
