#pragma once
// The drive as Parameters.txt sets it: the file beside the data logs (the console keeps it in
// its log folder) read as the console reads it at start-up, and turned into the settings every
// command carries, the amplitude's set-point in ticks derived as the console derives it. The
// console also switches the drive on at start-up; the file does not hold the switches.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sim/controller_settings.h"

struct TDriveParameters {
  bool Known = false;
  std::string File;     // the Parameters.txt read
  std::string Problem;  // why the drive is not known: no file, or the line that is wrong
  TControllerSettings Settings;
  double SetPointAmplitudeMm = std::numeric_limits<double>::quiet_NaN();
  double RimCoilRadiusMm = std::numeric_limits<double>::quiet_NaN();
  // The currents the controller really uses (its converter holds 10 bits).
  double MaximalCurrent() const;
  double MinimalCurrent() const;
};

// The lines of a Parameters.txt; Known false with the problem ("line 9 (TMissedCenter_Mag) is
// not a number: \"x\"") when a line cannot be used. The amplitude's target in ticks is the one the
// console makes for the period the swings measured (PeriodTicks, in the controller's ticks; 0: the
// 4 s the console expects until a period is measured).
TDriveParameters DriveParametersFromText(std::string_view Text, uint32_t PeriodTicks = 0);

// The Parameters.txt beside the logs: in the folder of the last data log that has one (the
// latest settings), else in a folder of Paths. Nothing is changed on the disk.
TDriveParameters FindDriveParameters(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs,
                                     uint32_t PeriodTicks = 0);
