#pragma once
// The drive a keeper's console gives its controller, as the demo parameter set has it (the pulse
// timed from the magnetic centre pass, the amplitude held by the rim coil at its set-point), with
// the windows placed for a pendulum of PeriodS swinging AmplitudeMm past a rim coil of 150 mm.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/controller_settings.h"

inline TControllerSettings TwinTestDrive(double PeriodS = 4, double AmplitudeMm = 230) {
  const auto Ticks = [](double Seconds) { return static_cast<uint16_t>(std::clamp(Seconds * 1e4, 0.0, 65535.0)); };
  const double Half = PeriodS / 2;
  // From the centre to the rim coil's radius and back out past it.
  const double Rim = std::asin(std::min(1.0, 150 / AmplitudeMm)) * PeriodS / (2 * std::numbers::pi);
  TControllerSettings D;
  D.Drive_SyncMode = TDriveSync::CenterMag;
  D.RimSyncMode = TRimSync::CenterMag;
  D.AmplitudeControlMode = TAmplitudeControl::RimMag;
  D.EnableDetectorCenterPass_Mag = D.EnableDetectorCenterPass_Cap = D.EnableDetectorRimPass_Mag = true;
  D.EnableDrive = true;
  D.TStartLookForCenter_Mag = D.TStartLookForCenter_Cap = Ticks(Half - 0.1);
  D.TMissedCenter_Mag = D.TMissedCenter_Cap = Ticks(Half + 0.1);
  D.TStartLookForRim1_Mag = Ticks(Rim - 0.1);
  D.TMissedRim1_Mag = Ticks(Rim + 0.1);
  D.TStartLookForRim2_Mag = Ticks(Half - Rim - 0.1);
  D.TMissedRim2_Mag = Ticks(Half - Rim + 0.1);
  D.SetPoint_Amplitude_Ticks = Ticks(Rim);
  D.TDrive_Start = 630;
  D.TDrive_Stop = 670;
  D.Drive_MinimalCurrent = 200;
  D.Drive_MaximalCurrent = 800;
  return D;
}
