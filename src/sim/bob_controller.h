#pragma once
// The bob controller with its pendulum: takes each command's settings and requests, lets the
// pendulum swing, and answers with a report of what its detectors, sensors and drive did.
// Pure: bytes in, bytes out, time advanced explicitly; no sockets, no wall clock. Every time it
// keeps or reports counts ticks of its timer, TickMicroseconds long; the wire says nothing of it.
//
// What the controller does with the commands:
// - Centre detectors measure each accepted pass from their previous one and search inside
//   their windows (see pass_detectors.h); a pass missed by the detector the drive is timed from
//   makes the controller resynchronise by itself (DidResyncMyself, until cleared).
// - The rim windows are timed from the centre passes of the detector named by the rim sync
//   mode, or from the controller's own centre passes (closest approach) with None or TBD.
// - The drive pulse runs from TDrive_Start to TDrive_Stop ticks after its reference: an
//   accepted rim-1 pass (Charron ring), an accepted magnetic or capacitive centre pass, or an
//   edge of the DDS clock (resonance). It pushes the bob away from the centre coil. Its current
//   is the maximal one when forced (forcing maximal wins), the minimal one when forced, else
//   chosen by the amplitude control after each rim-1 pass (rim-1 later than the set-point:
//   maximal, else minimal) or capacitive centre pass (wider than the set-point: maximal), and
//   midway between the two without amplitude control.
// - HalfSwing turns at each of the controller's own centre passes, where the position sensors'
//   values are also kept as the centre values and PositionCounter starts again from 0.
// - The position sensors' levels carry independent Gaussian noise of SensorNoiseCounts rms
//   before they are rounded to counts, drawn anew for every reading (the report's current
//   readings and the centre values), from a generator seeded by Seed: a run repeats exactly.
// - Bit 11 takes over the commanded DDS word when it differs from the word in use (raising
//   DDS_FrequencyChanged). With the word already in use it is the request to invert the
//   half-swing count, unless the same command stores the settings: a parameter store re-sends
//   the word without meaning a new half swing.
// - A reset restarts the controller from its EEPROM: settings, DDS word, detectors, half-swing
//   count and sequence numbers start again; the pendulum swings on.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "sim/bob_signals.h"
#include "sim/climate.h"
#include "sim/controller_settings.h"
#include "sim/dds_clock.h"
#include "sim/eeprom_file.h"
#include "sim/pass_detectors.h"
#include "sim/pendulum.h"
#include "sim/report_encoding.h"
#include "sim/swing_events.h"

// How a report's sequence number departs from the plain count, to test the console's checks.
enum class TSequenceFault { None, Skip, Repeat };

// At the default tick of 100 us; a controller of another tick length counts TicksOf its seconds.
inline constexpr int64_t TicksPerSecond = 10000;
inline constexpr int64_t LockstepTicks = 900;  // one 90 ms exchange

// A length of time in whole ticks of TickMicroseconds (halves to even), at least one tick.
int64_t TicksOf(double Seconds, int TickMicroseconds);
// One 90 ms exchange: 900, 450 or 225 ticks.
constexpr int64_t LockstepTicksOf(int TickMicroseconds) {
  return TickMicroseconds > 0 ? 90000 / TickMicroseconds : LockstepTicks;
}
// The drive's strength that holds 230 mm under the demo set made for the period with 3 h of
// damping: 3.36e-5 m/s^2 per current step at 4 s. The demo's drive pulse keeps its place in the
// swing, so it lasts in proportion to the period while the bob's speed falls with it.
double DefaultDriveAccelPerCurrent(double PeriodSeconds);

struct TBobControllerOptions {
  TPendulumOptions Pendulum;
  std::string StateFilePath;        // the EEPROM file; empty: kept in memory for the run
  uint16_t FirmwareVersion = 1102;  // build date 251102
  // The integration step in ticks; 0: 1 ms in ticks of the tick length (10 at 100 us).
  int StepTicks = 0;
  // The length of the controller's timer tick: every pass time, window, width and counter is a
  // 16-bit count of these. 100 us holds a half swing of up to 6.5 s; a long pendulum's controller
  // counts more slowly (see model/controller_tick.h).
  int TickMicroseconds = 100;
  double RimCoilRadiusMm = 150;
  // m/s^2 per current step; NaN: DefaultDriveAccelPerCurrent of the pendulum's period, where 500
  // holds 230 mm under the demo set made for it.
  double DriveAccelPerCurrent = std::numeric_limits<double>::quiet_NaN();
  double DdsXtalHz = 25e6;
  uint64_t Seed = 1;  // the climate's drift and the position sensors' noise
  // The rms of each position sensor's noise in counts; 0 reads the bob's position exactly.
  double SensorNoiseCounts = 0;
};

class TBobController {
 public:
  explicit TBobController(const TBobControllerOptions& Options);

  // One exchange: takes the command in Bytes, lets the pendulum run AdvanceTicks and returns
  // the report. Nothing, and no time passes, when the datagram is not a 40-byte command.
  std::optional<TReportBytes> Exchange(const uint8_t* Bytes, size_t Size, int64_t AdvanceTicks,
                                       TSequenceFault Fault = TSequenceFault::None);
  // Lets the pendulum run without a command.
  void Advance(int64_t Ticks);

  // Looking inside, for tests and tools.
  const TPendulum& Pendulum() const { return FPendulum; }
  int64_t Now() const { return FNow; }                 // ticks since the simulator started; a reset does not restart it
  double TickRate() const { return FTicksPerSecond; }  // ticks per second
  double NowSeconds() const { return static_cast<double>(FNow) / FTicksPerSecond; }
  int64_t TicksIn(double Seconds) const { return TicksOf(Seconds, FOptions.TickMicroseconds); }
  const TBobControllerOptions& Options() const { return FOptions; }  // with the defaults resolved
  int64_t LastCenterPass() const { return FLastCenter; }             // tick of the controller's own last centre pass
  const TControllerSettings& Settings() const { return FSettings; }
  uint32_t FrequencyWordInUse() const { return FWordInUse; }
  bool HalfSwing() const { return FHalfSwing; }
  uint64_t IgnoredDatagrams() const { return FIgnored; }
  uint64_t EepromWrites() const { return FEepromWrites; }
  uint64_t Restarts() const { return FRestarts; }

 private:
  void Restart();
  void ApplySettings(const TControllerSettings& S);
  void ActOn(const TControllerRequests& R);
  void Step(int64_t Ticks);
  // The drive's acceleration away from the centre, m/s^2, averaged over the step from T0 to T1.
  double DriveAcceleration(int64_t T0, int64_t T1) const;
  double DriveCurrent() const;
  void CrossDdsEdges(int64_t To);
  void CheckMisses(int64_t Now);
  void OnCenterPass(const TSwingEvent& E, int64_t T);
  void OnRimCrossing(const TSwingEvent& E, int64_t T);
  void ArmRims(int64_t T);
  bool HaveSync() const;
  // The position sensors with the bob XMm east and YMm north, each with its own noise.
  TPmsReadings ReadPositionSensors(double XMm, double YMm);
  TReportBytes Report(TSequenceFault Fault);

  TBobControllerOptions FOptions;
  double FTicksPerSecond;  // 10000 at ticks of 100 us
  TPendulum FPendulum;
  TSwingEventFinder FEvents;
  TClimate FClimate;
  TDdsClock FDds;
  int64_t FNow = 0;
  int64_t FNextTemperatureTick = 0;  // when the rod next takes the hall's temperature

  TEepromImage FEeprom;
  TControllerSettings FSettings;
  uint32_t FWordInUse = 0;
  uint64_t FEepromWrites = 0;
  bool FEepromFailed = false;
  uint64_t FRestarts = 0;
  uint64_t FIgnored = 0;

  TCenterDetector FMag;
  TCenterDetector FCap;
  TRimChannel FRim1;
  TRimChannel FRim2;
  uint32_t FPending = 0;  // event bits for the next report
  bool FDidResyncMyself = false;
  bool FAlignDds = false;  // a resync lines the resonance clock up with the next centre pass

  bool FHalfSwing = false;
  int64_t FLastCenter = 0;
  TPmsReadings FCenterValues;
  std::mt19937_64 FSensorRandom;  // the position sensors' noise; a reset does not restart it
  uint16_t FResonancePhase = 0;   // ticks from the last DDS edge to the last centre pass

  TCapPulse FCapPulse;
  TAdcValue FMagPeak;
  TAdcValue FRim1Peak;
  TAdcValue FRim2Peak;

  std::optional<int64_t> FDriveReference;
  std::optional<bool> FControlWantsMaximal;

  uint8_t FSequence = 0;
  uint8_t FLastNumber = 0;
  bool FHasReported = false;
};
