/*
 * Exchange decodes a command, applies its settings, acts on its requests, runs the pendulum in
 * steps of at most StepTicks, and encodes a report. Each Step integrates the swing and finds the
 * centre passes and rim crossings between its two ends. Before each event, DDS edges and detector
 * deadlines up to the event's tick are handled, so a miss or a drive reference falls in its order
 * of time. Event bits gather in FPending until the next report takes and clears them.
 */
#include "sim/bob_controller.h"

#include <algorithm>
#include <cmath>

#include "sim/bob_wire.h"
#include "sim/command_decoding.h"

namespace {

// The timer's tick at which an event between two whole ticks is seen.
int64_t TickOf(double Time, int64_t T0, int64_t T1) {
  // Rounds the event up to a whole tick within (T0, T1]. With T0 = 100 and T1 = 110, a time of
  // 103.2 gives 104, and a time of exactly 100 gives 101, since tick 100 was already dealt with at
  // the end of the previous step.
  return std::clamp(static_cast<int64_t>(std::ceil(Time)), T0 + 1, T1);
}

// The sensors' noise from a stream of its own, apart from the climate's, for the same seed.
std::mt19937_64 SensorRandom(uint64_t Seed) {
  constexpr uint32_t SensorStream = 0x504d53;  // "PMS"
  // Both 32-bit halves of Seed enter the sequence, so seeds that differ only in their upper half
  // still give different noise.
  std::seed_seq Sequence{static_cast<uint32_t>(Seed), static_cast<uint32_t>(Seed >> 32), SensorStream};
  return std::mt19937_64(Sequence);
}

// The options with their defaults resolved: a tick of at least 1 us, a step of 1 ms unless
// given, the drive's strength for the period.
TBobControllerOptions Resolved(TBobControllerOptions O) {
  O.TickMicroseconds = std::max(1, O.TickMicroseconds);
  // At the default tick of 100 us this gives 1000 / 100 = 10 ticks, and at 250 us it gives 4; the
  // tick is raised to at least 1 before this, so the division is sound.
  if (O.StepTicks <= 0) O.StepTicks = static_cast<int>(TicksOf(0.001, O.TickMicroseconds));
  if (std::isnan(O.DriveAccelPerCurrent))
    O.DriveAccelPerCurrent = DefaultDriveAccelPerCurrent(O.Pendulum.PeriodSeconds);
  return O;
}

}  // namespace

int64_t TicksOf(double Seconds, int TickMicroseconds) {
  // Under the default rounding mode nearbyint takes halves to even: 0.00015 s at 100 us is 1.5,
  // which gives 2, and 0.00025 s is 2.5, which also gives 2. A zero or negative length still
  // counts one tick.
  const double Ticks = std::nearbyint(Seconds * 1e6 / std::max(1, TickMicroseconds));
  return std::max<int64_t>(1, static_cast<int64_t>(Ticks));
}

double DefaultDriveAccelPerCurrent(double PeriodSeconds) {
  constexpr double AtFourSeconds = 3.36e-5;
  // The strength scales inversely with the period: a 2 s period gives 6.72e-5. A period of zero or
  // less keeps the 4 s value.
  return PeriodSeconds > 0 ? AtFourSeconds * 4.0 / PeriodSeconds : AtFourSeconds;
}

// The initializers depend on declaration order: FTicksPerSecond reads the resolved tick from
// FOptions, and FDds reads FTicksPerSecond.
TBobController::TBobController(const TBobControllerOptions& Options)
    : FOptions(Resolved(Options)),
      FTicksPerSecond(1e6 / FOptions.TickMicroseconds),
      FPendulum(Options.Pendulum),
      FEvents(Options.RimCoilRadiusMm),
      FClimate(Options.Seed),
      FDds(Options.DdsXtalHz, FTicksPerSecond),
      FSensorRandom(SensorRandom(Options.Seed)) {
  // The image is loaded here even with an empty path. Restart reloads only from a file, so without
  // one the image kept in memory is what a reset returns to.
  FEeprom = LoadEepromImage(FOptions.StateFilePath);
  Restart();
  // Restart counted the first start, so this puts the count back to zero and only later resets are
  // counted.
  FRestarts = 0;
}

void TBobController::Restart() {
  if (!FOptions.StateFilePath.empty()) FEeprom = LoadEepromImage(FOptions.StateFilePath);
  FWordInUse = FEeprom.DDS_FrequencyWordInUse;
  FDds = TDdsClock(FOptions.DdsXtalHz, FTicksPerSecond);
  // The detectors restart at the present tick, because the simulator's time runs on through a
  // reset.
  FMag.Restart(FNow);
  FCap.Restart(FNow);
  FRim1.Restart();
  FRim2.Restart();
  FPending = 0;
  FDidResyncMyself = false;
  FAlignDds = false;
  FEepromFailed = false;
  FHalfSwing = false;
  FLastCenter = FNow;
  FCenterValues = {};
  FResonancePhase = 0;
  FCapPulse = {};
  FMagPeak = {};
  FRim1Peak = {};
  FRim2Peak = {};
  FDriveReference.reset();
  FControlWantsMaximal.reset();
  FSequence = 0;
  FLastNumber = 0;
  FHasReported = false;
  // Assigning FSettings first makes ApplySettings see no change of mode. The drive reference and
  // the control decision were already cleared above.
  FSettings = FEeprom.Settings;
  ApplySettings(FEeprom.Settings);
  ++FRestarts;
}

void TBobController::ApplySettings(const TControllerSettings& S) {
  // A new sync mode drops the old reference, so no pulse is given until an event of the new kind
  // arrives. A new amplitude control mode forgets its last decision, which leaves the current
  // midway.
  if (S.Drive_SyncMode != FSettings.Drive_SyncMode) FDriveReference.reset();
  if (S.AmplitudeControlMode != FSettings.AmplitudeControlMode) FControlWantsMaximal.reset();
  FSettings = S;
  FMag.Configure(S.EnableDetectorCenterPass_Mag, S.TStartLookForCenter_Mag, S.TMissedCenter_Mag);
  FCap.Configure(S.EnableDetectorCenterPass_Cap, S.TStartLookForCenter_Cap, S.TMissedCenter_Cap);
  FRim1.Configure(S.EnableDetectorRimPass_Mag, S.TStartLookForRim1_Mag, S.TMissedRim1_Mag);
  FRim2.Configure(S.EnableDetectorRimPass_Mag, S.TStartLookForRim2_Mag, S.TMissedRim2_Mag);
  // The DDS runs on the word in use, not on the commanded one. The commanded word is taken only
  // through the TakeFrequencyWord request.
  FDds.Configure(FWordInUse, S.Divider_T5, S.Divider_Final, FNow);
}

// Exchange calls this after ApplySettings, so FSettings already holds this command's DDS word when
// it is compared below.
void TBobController::ActOn(const TControllerRequests& R) {
  if (R.ClearDidResyncMyself) FDidResyncMyself = false;
  // After a forced resync the drive stays off until a new reference event, and the next centre
  // pass realigns the DDS clock.
  if (R.ForceResync) {
    FMag.Resync();
    FCap.Resync();
    FRim1.Resync();
    FRim2.Resync();
    FDriveReference.reset();
    FAlignDds = true;
  }
  if (R.TakeFrequencyWord) {
    if (FSettings.DDS_FrequencyWord != FWordInUse) {
      FWordInUse = FSettings.DDS_FrequencyWord;
      FDds.Configure(FWordInUse, FSettings.Divider_T5, FSettings.Divider_Final, FNow);
      FPending |= BobWire::StatusBit::DDS_FrequencyChanged;
    } else if (!R.StoreInEEPROM) {
      FHalfSwing = !FHalfSwing;
    }
  }
  if (R.StoreInEEPROM) {
    // The image keeps the word in use, not the commanded one. A failed save raises GeneralError in
    // every report until a later save succeeds or a reset clears it. The write count rises even on
    // failure.
    FEeprom = {FSettings, FWordInUse};
    FEepromFailed = !SaveEepromImage(FOptions.StateFilePath, FEeprom);
    ++FEepromWrites;
  }
  // The reset comes last, so a store in the same command is written before the restart reloads it.
  if (R.ResetArduino) Restart();
}

std::optional<TReportBytes> TBobController::Exchange(const uint8_t* Bytes, size_t Size, int64_t AdvanceTicks,
                                                     TSequenceFault Fault) {
  const std::optional<TControllerCommand> Command = DecodeCommand(Bytes, Size);
  // An undecodable datagram changes nothing: no settings are applied and no time passes. It only
  // raises the ignored count.
  if (!Command) {
    ++FIgnored;
    return std::nullopt;
  }
  ApplySettings(Command->Settings);
  ActOn(Command->Requests);
  Advance(AdvanceTicks);
  return Report(Fault);
}

void TBobController::Advance(int64_t Ticks) {
  while (Ticks > 0) {
    // Example: 900 ticks with StepTicks 10 run as 90 steps. A count of zero or less runs none.
    const int64_t N = std::min<int64_t>(Ticks, FOptions.StepTicks);
    Step(N);
    Ticks -= N;
  }
}

void TBobController::Step(int64_t Ticks) {
  const int64_t T0 = FNow;
  const int64_t T1 = FNow + Ticks;
  // The temperature drifts over minutes: the rod follows it every 0.1 s.
  if (FPendulum.HasExpansion() && T0 >= FNextTemperatureTick) {
    FPendulum.SetTemperature(FClimate.TemperatureAt(static_cast<double>(T0) / FTicksPerSecond));
    FNextTemperatureTick = T0 + TicksIn(0.1);
  }
  // The drive is computed from the reference as it stands at T0. A reference set by an event
  // inside this step affects only later steps.
  const double Drive = DriveAcceleration(T0, T1);
  const TVec3 P0 = FPendulum.Position();
  const TVec3 V0 = FPendulum.Velocity();
  FPendulum.Step(static_cast<double>(Ticks) / FTicksPerSecond, Drive);
  // A non-finite energy rebuilds the pendulum from its options. The step's time still passes, but
  // this step finds no events.
  if (!std::isfinite(FPendulum.Energy())) {
    // Never seen; but a swing that cannot be computed starts again rather than stop the reports.
    FPendulum = TPendulum(FOptions.Pendulum);
    FNow = T1;
    return;
  }
  const TSwingEvents Events = FEvents.Find(static_cast<double>(T0), P0, V0, static_cast<double>(T1),
                                           FPendulum.Position(), FPendulum.Velocity());
  for (size_t K = 0; K < Events.Count; ++K) {
    const TSwingEvent& E = Events.Items[K];
    // Edges and deadlines up to the event's tick are handled first, so a window that closed before
    // this pass reports its miss before the pass is judged.
    const int64_t T = TickOf(E.Time, T0, T1);
    CrossDdsEdges(T);
    CheckMisses(T);
    if (E.Kind == TSwingEventKind::CenterPass) {
      OnCenterPass(E, T);
    } else {
      OnRimCrossing(E, T);
    }
  }
  FNow = T1;
  // Edges and deadlines that fall after the last event are handled here, up to the step's end.
  CrossDdsEdges(T1);
  CheckMisses(T1);
}

double TBobController::DriveCurrent() const {
  // The current source is set through a 10-bit converter.
  const double Max = std::min<double>(FSettings.Drive_MaximalCurrent, BobSignal::AdcMax);
  const double Min = std::min<double>(FSettings.Drive_MinimalCurrent, BobSignal::AdcMax);
  if (FSettings.ForceMaximalDriveCurrent) return Max;
  if (FSettings.ForceMinimalDriveCurrent) return Min;
  if (FControlWantsMaximal) return *FControlWantsMaximal ? Max : Min;
  return (Max + Min) / 2;
}

double TBobController::DriveAcceleration(int64_t T0, int64_t T1) const {
  // There is no push while the drive is disabled, before any reference exists, or when the window
  // is empty or reversed.
  if (!FSettings.EnableDrive || !FDriveReference || FSettings.TDrive_Start >= FSettings.TDrive_Stop) return 0;
  const int64_t Start = *FDriveReference + FSettings.TDrive_Start;
  const int64_t Stop = *FDriveReference + FSettings.TDrive_Stop;
  // Example: a reference at 1000 with a start of 50 and a stop of 150 gives a window from 1050 to
  // 1150. A step from 1145 to 1155 overlaps it by 5 of its 10 ticks, so it gets half the full
  // acceleration.
  const int64_t Overlap = std::min(T1, Stop) - std::max(T0, Start);
  if (Overlap <= 0) return 0;
  // The coil under the centre pushes the bob's magnet straight away from it (the pendulum turns
  // the push with the bob through the step); the pulse's share of the step gives its impulse.
  return FOptions.DriveAccelPerCurrent * DriveCurrent() * static_cast<double>(Overlap) / static_cast<double>(T1 - T0);
}

void TBobController::CrossDdsEdges(int64_t To) {
  // In resonance mode the latest DDS edge becomes the drive reference each time edges are crossed.
  if (FDds.CrossEdgesUpTo(To) > 0 && FSettings.Drive_SyncMode == TDriveSync::Resonance) {
    FDriveReference = FDds.LastEdge();
  }
}

void TBobController::CheckMisses(int64_t Now) {
  using namespace BobWire::StatusBit;
  const TDriveSync Sync = FSettings.Drive_SyncMode;
  // A miss sets DidResyncMyself only for the detector the drive is timed from. Rim 2 and resonance
  // mode never set it.
  if (FMag.CheckMissed(Now) == TPassOutcome::Missed) {
    FPending |= MissedCenter_Mag;
    if (Sync == TDriveSync::CenterMag) FDidResyncMyself = true;
  }
  if (FCap.CheckMissed(Now) == TPassOutcome::Missed) {
    FPending |= MissedCenter_Cap;
    if (Sync == TDriveSync::CenterCap) FDidResyncMyself = true;
  }
  if (FRim1.CheckMissed(Now) == TPassOutcome::Missed) {
    FPending |= MissedRim1_Mag;
    if (Sync == TDriveSync::CharronRing) FDidResyncMyself = true;
  }
  if (FRim2.CheckMissed(Now) == TPassOutcome::Missed) FPending |= MissedRim2_Mag;
}

void TBobController::ArmRims(int64_t T) {
  FRim1.Arm(T);
  FRim2.Arm(T);
}

void TBobController::OnCenterPass(const TSwingEvent& E, int64_t T) {
  using namespace BobWire::StatusBit;
  // These follow the simulated swing itself, whatever the detectors accept: HalfSwing flips,
  // PositionCounter restarts from this tick, and the centre values are read with fresh noise.
  FHalfSwing = !FHalfSwing;
  FLastCenter = T;
  FCenterValues = ReadPositionSensors(E.XMm, E.YMm);
  // The alignment is tried once after a resync and is dropped if the DDS is not running. Crossing
  // edges right after aligning lets resonance mode take its reference from the aligned clock.
  if (FAlignDds && FDds.Running()) {
    FDds.AlignTo(T);
    CrossDdsEdges(T);
  }
  FAlignDds = false;
  FResonancePhase = FDds.Running() ? Ticks16(T - FDds.LastEdge()) : 0;
  const TRimSync RimSync = FSettings.RimSyncMode;
  // With None or TBD the rims are armed at every actual centre pass. With the other modes they are
  // armed only when the named detector accepts the pass.
  if (RimSync == TRimSync::None || RimSync == TRimSync::TBD) ArmRims(T);

  // The distance in mm from the centre at closest approach, which shapes the detectors' pulses.
  const double Miss = std::hypot(E.XMm, E.YMm);
  if (FMag.OnPass(T) == TPassOutcome::Seen) {
    FPending |= SeenCenter_Mag;
    FMagPeak = MagneticPeak(Miss, E.SpeedMmS);
    if (RimSync == TRimSync::CenterMag) ArmRims(T);
    if (FSettings.Drive_SyncMode == TDriveSync::CenterMag) FDriveReference = T;
  }
  if (FCap.OnPass(T) == TPassOutcome::Seen) {
    FPending |= SeenCenter_Cap;
    FCapPulse = CapacitivePulse(Miss, E.SpeedMmS, FTicksPerSecond);
    if (RimSync == TRimSync::CenterCap) ArmRims(T);
    if (FSettings.Drive_SyncMode == TDriveSync::CenterCap) FDriveReference = T;
    if (FSettings.AmplitudeControlMode == TAmplitudeControl::CenterCap) {
      // A width above the set-point asks for maximal current, and an equal or smaller width asks
      // for minimal.
      FControlWantsMaximal = FCapPulse.WidthTicks > FSettings.SetPoint_Amplitude_Ticks;
    }
  }
}

void TBobController::OnRimCrossing(const TSwingEvent& E, int64_t T) {
  using namespace BobWire::StatusBit;
  if (FRim1.OnCrossing(T) == TPassOutcome::Seen) {
    FPending |= SeenRim1_Mag;
    FRim1Peak = RimPeak(E.RadialSpeedMmS);
    if (FSettings.Drive_SyncMode == TDriveSync::CharronRing) FDriveReference = T;
    if (FSettings.AmplitudeControlMode == TAmplitudeControl::RimMag) {
      // A rim-1 pass time later than the set-point asks for maximal current, otherwise minimal.
      FControlWantsMaximal = FRim1.PassTime() > FSettings.SetPoint_Amplitude_Ticks;
    }
  }
  if (FRim2.OnCrossing(T) == TPassOutcome::Seen) {
    FPending |= SeenRim2_Mag;
    FRim2Peak = RimPeak(E.RadialSpeedMmS);
  }
}

bool TBobController::HaveSync() const {
  switch (FSettings.Drive_SyncMode) {
    case TDriveSync::CharronRing:
      return FRim1.Locked();
    case TDriveSync::CenterMag:
      return FMag.Tracking();
    case TDriveSync::CenterCap:
      return FCap.Tracking();
    case TDriveSync::Resonance:
      return FDds.Running();
  }
  // Reached only with a sync mode value outside the four handled above.
  return false;
}

TPmsReadings TBobController::ReadPositionSensors(double XMm, double YMm) {
  // Without noise nothing is drawn: the readings are the exact ones, bit for bit.
  if (!(FOptions.SensorNoiseCounts > 0)) return ReadPms(XMm, YMm);
  // Each reading draws four values in the fixed order north, south, east, west. Any change in the
  // number of readings therefore shifts all later noise.
  std::normal_distribution<double> Noise(0, FOptions.SensorNoiseCounts);
  TPmsNoise N;
  N.North = Noise(FSensorRandom);
  N.South = Noise(FSensorRandom);
  N.East = Noise(FSensorRandom);
  N.West = Noise(FSensorRandom);
  return ReadPms(XMm, YMm, N);
}

TReportBytes TBobController::Report(TSequenceFault Fault) {
  namespace SB = BobWire::StatusBit;
  // Event bits reach exactly one report and are then cleared.
  uint32_t Status = FPending;
  FPending = 0;
  if (FHalfSwing) Status |= SB::HalfSwing;
  if (HaveSync()) Status |= SB::HaveSync;
  if (FSettings.EnableDrive) {
    const double Current = DriveCurrent();
    // These compare the current with the capped limits. A midway current matches neither, unless
    // both limits are equal, in which case both bits are set.
    if (Current == std::min<double>(FSettings.Drive_MaximalCurrent, BobSignal::AdcMax)) {
      Status |= SB::UseMaximalDriveCurrent;
    }
    if (Current == std::min<double>(FSettings.Drive_MinimalCurrent, BobSignal::AdcMax)) {
      Status |= SB::UseMinimalDriveCurrent;
    }
  }
  if (FCapPulse.OverRange) Status |= SB::OverRangeCenter_Cap;
  if (FMagPeak.OverRange) Status |= SB::OverRangeCenter_Mag;
  if (FRim1Peak.OverRange) Status |= SB::OverRangeRim1_Mag;
  if (FRim2Peak.OverRange) Status |= SB::OverRangeRim2_Mag;
  if (FDidResyncMyself) Status |= SB::DidResyncMyself;
  if (FEepromFailed) Status |= SB::GeneralError;

  const TVec3& P = FPendulum.Position();
  const TVec3& V = FPendulum.Velocity();
  const double XMm = P.X * 1000, YMm = P.Y * 1000;
  const double RMm = std::hypot(XMm, YMm);
  const double SpeedMmS = std::hypot(V.X, V.Y) * 1000;
  // The velocity's component along the position, positive outward. Position and velocity are in
  // metres, so both are scaled to mm. The value is 0 at the exact centre, where no direction
  // exists.
  const double RadialMmS = RMm > 0 ? (XMm * V.X + YMm * V.Y) / RMm * 1000 : 0;

  TReportFields F;
  F.FirmwareVersionNumber = FOptions.FirmwareVersion;
  F.Status = Status;
  F.ADC_Center_Cap = CapacitiveLevel(RMm);
  F.APeakCenter_Cap = FCapPulse.Peak;
  F.ABaseCenter_Cap = static_cast<uint16_t>(BobSignal::CapBase);
  F.TPassCenter_Cap = FCap.PassTime();
  F.HalfHeightCenter_Cap = FCapPulse.HalfHeight;
  F.WidthCenter_Cap = FCapPulse.WidthTicks;
  F.ADC_Center_Mag = MagneticLevel(RMm, SpeedMmS);
  F.APeakCenter_Mag = FMagPeak.Value;
  F.AMidCenter_Mag = static_cast<uint16_t>(BobSignal::MagMid);
  F.TPassCenter_Mag = FMag.PassTime();
  F.ADC_Rim_Cap = RimCapacitiveLevel(RMm, FOptions.RimCoilRadiusMm);
  F.ADC_Rim_Mag = RimMagneticLevel(RMm, FOptions.RimCoilRadiusMm, RadialMmS);
  F.AMidRim_Mag = static_cast<uint16_t>(BobSignal::RimMid);
  F.APeakRim1_Mag = FRim1Peak.Value;
  F.TPassRim1_Mag = FRim1.PassTime();
  F.APeakRim2_Mag = FRim2Peak.Value;
  F.TPassRim2_Mag = FRim2.PassTime();
  const TPmsReadings Pms = ReadPositionSensors(XMm, YMm);
  F.ADC_North = Pms.North;
  F.ADC_South = Pms.South;
  F.ADC_East = Pms.East;
  F.ADC_West = Pms.West;
  F.PositionCounter = Ticks16(FNow - FLastCenter);
  F.Center_North = FCenterValues.North;
  F.Center_South = FCenterValues.South;
  F.Center_East = FCenterValues.East;
  F.Center_West = FCenterValues.West;
  F.DDS_FrequencyWord = FWordInUse;
  F.TResonanceDrive = FResonancePhase;
  const TClimateReading Climate = FClimate.At(NowSeconds());
  F.BME_Temperature = Climate.TemperatureTenths;
  F.BME_Baro = Climate.BaroTenths;
  F.BME_Hygro = Climate.HygroPercent;

  // Trace from 0: None reports 0, then 1. Skip then moves to 3 and reports 3, so 2 never appears.
  // Repeat then reports 3 again, and the next None reports 4. A Repeat before any report counts as
  // None, and the 8-bit counter wraps from 255 to 0.
  switch (Fault) {
    case TSequenceFault::None:
      F.MessageNumber = FSequence++;
      break;
    case TSequenceFault::Skip:
      ++FSequence;
      F.MessageNumber = FSequence++;
      break;
    case TSequenceFault::Repeat:
      F.MessageNumber = FHasReported ? FLastNumber : FSequence++;
      break;
  }
  FLastNumber = F.MessageNumber;
  FHasReported = true;
  return EncodeReport(F);
}
