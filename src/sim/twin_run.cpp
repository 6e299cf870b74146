/*
 * Runs a twin's controller and pendulum directly for a set number of hours, taking the orbit at
 * the end of each period, and turns those samples into swing rows. RunTwin advances the controller
 * in chunks that stop at the next console exchange, the next sample or the end, handing it an
 * encoded command every 90 ms; only the first command asks the DDS to take its frequency word.
 * Sample angles are unwrapped so the plane's turning adds up past 180 degrees, and TwinSwingRows
 * folds them back into [0, 180).
 */
#include "sim/twin_run.h"

#include <algorithm>
#include <cmath>

#include "sim/command_encoding.h"
#include "sim/pendulum_orbit.h"

namespace {

// One exchange of the console with the controller: 90 ms.
constexpr double ExchangeMicroseconds = 90000;

// The angle equal to AngleDeg modulo 180 degrees nearest to Previous.
double Unwrapped(double Previous, double AngleDeg) {
  // Previous 179 and AngleDeg 2: round(177 / 180) is 1, giving 182.
  return AngleDeg + 180.0 * std::round((Previous - AngleDeg) / 180.0);
}

}  // namespace

std::vector<TTwinSample> RunTwin(const TTwinRunOptions& Options) {
  std::vector<TTwinSample> Samples;
  const double Period = Options.Controller.Pendulum.PeriodSeconds;
  const int TickUs = Options.Controller.TickMicroseconds;
  // A non-positive period, duration or tick yields no samples instead of an endless or empty loop.
  if (!(Period > 0) || !(Options.Hours > 0) || TickUs <= 0) return Samples;

  const double TicksPerSecond = 1e6 / TickUs;
  TBobControllerOptions Controller = Options.Controller;
  // At a 4 s period the default is 0.005 * 4 / 4 = 5 ms, which at a 100 us tick is 50 ticks; never
  // below one tick.
  const double Step = Options.StepSeconds > 0 ? Options.StepSeconds : 0.005 * Period / 4;
  Controller.StepTicks = std::max(1, static_cast<int>(std::lround(Step * TicksPerSecond)));
  TBobController Bob(Controller);

  TControllerCommand Command{Options.Drive, {}};
  // As the console at its start: the DDS takes the word it is given.
  Command.Requests.TakeFrequencyWord =
      Options.Drive.DDS_FrequencyWord != 0 && Options.Drive.DDS_FrequencyWord != Bob.FrequencyWordInUse();
  // First carries the DDS request and is sent only at tick 0; Usual serves every later exchange.
  const TCommandBytes First = EncodeCommand(Command);
  Command.Requests = {};
  const TCommandBytes Usual = EncodeCommand(Command);

  const int64_t End = std::llround(Options.Hours * 3600 * TicksPerSecond);
  // 90000 us at a 100 us tick is 900 ticks between commands.
  const int64_t ExchangeTicks = std::max<int64_t>(1, std::llround(ExchangeMicroseconds / TickUs));
  const int64_t ProgressTicks = std::max<int64_t>(1, End / 200);
  Samples.reserve(static_cast<size_t>(Options.Hours * 3600 / Period) + 1);

  int64_t Now = 0, NextExchange = 0, NextProgress = ProgressTicks;
  int64_t Swing = 1;
  // Each sample time is computed from the swing count, not by adding a period, so rounding does
  // not pile up over a day.
  int64_t NextSample = std::llround(Period * TicksPerSecond);
  bool Started = false;
  double Last = 0;
  while (Now < End) {
    if (Now >= NextExchange) {
      const TCommandBytes& Bytes = Now == 0 ? First : Usual;
      Bob.Exchange(Bytes.data(), Bytes.size(), 0);
      NextExchange += ExchangeTicks;
    }
    // Advances only to the nearest of the next exchange, sample or end, so each happens on its
    // exact tick.
    const int64_t To = std::min({NextExchange, NextSample, End});
    Bob.Advance(To - Now);
    Now = To;
    if (Now >= NextSample) {
      const TPendulumOrbit Orbit = OrbitOf(Bob.Pendulum());
      Last = Started ? Unwrapped(Last, Orbit.AzimuthDeg) : Orbit.AzimuthDeg;
      Started = true;
      Samples.push_back({Bob.Pendulum().Time(), Last, Orbit.SemiMinorMm, Orbit.SemiMajorMm});
      NextSample = std::llround(static_cast<double>(++Swing) * Period * TicksPerSecond);
    }
    if (Options.Progress && Now >= NextProgress) {
      Options.Progress(static_cast<double>(Now) / static_cast<double>(End));
      NextProgress += ProgressTicks;
    }
  }
  // Reports completion even when the last progress step fell short of End.
  if (Options.Progress) Options.Progress(1.0);
  return Samples;
}

std::vector<TSwingRow> TwinSwingRows(std::span<const TTwinSample> Samples, double PeriodS, int64_t StartMs) {
  std::vector<TSwingRow> Rows;
  Rows.reserve(Samples.size());
  for (const TTwinSample& S : Samples) {
    TSwingRow Row;
    Row.RealTimeMs = StartMs + std::llround(S.TimeS * 1000);
    // The double fmod folds negatives: -10 becomes 170. The test below catches a tiny negative
    // angle that rounds up to exactly 180.
    Row.AngleDeg = std::fmod(std::fmod(S.AngleDeg, 180.0) + 180.0, 180.0);
    if (Row.AngleDeg >= 180.0) Row.AngleDeg = 0;
    Row.SemiMajorMm = S.SemiMajorMm;
    Row.SemiMinorMm = S.MinorAxisMm;
    Row.PeriodS = PeriodS;
    Rows.push_back(Row);
  }
  return Rows;
}
