#pragma once
// What report handling has to show, handed over at the moment it has it, so that whoever shows
// it (the console's main window) sees it in the order the handling makes it: the raw readings
// first, then the period, the position's geometry, the rim-pass differences and last the state
// of the status lamps.

#include <cstdint>

#include "model/process_image.h"
#include "processing/swing_geometry.h"

// The status lamps: lit (true) or dark.
struct TLampStates {
  bool SeenCenter_Mag = false;
  bool MissedCenter_Mag = false;
  bool SeenCenter_Cap = false;
  bool MissedCenter_Cap = false;
  bool SeenRim1_Mag = false;
  bool MissedRim1_Mag = false;
  bool SeenRim2_Mag = false;
  bool MissedRim2_Mag = false;
  bool HalfSwing = false;
  bool HaveSync = false;
  bool MaxDriveLevel = false;
  bool MinDriveLevel = false;
  bool DDS_FrequencyChanged = false;
  bool OverRangeCenter_Mag = false;
  bool OverRangeCenter_Cap = false;
  bool OverRangeRim1_Mag = false;
  bool OverRangeRim2_Mag = false;
  bool DidResyncMyself = false;
  bool BME280Error = false;
  bool GeneralError = false;
};

// A rim-one pass against the previous one: time and peak amplitude differences, in ticks and
// ADC units.
struct TRimDifferences {
  int32_t TDiff = 0;
  int32_t ADiff = 0;
};

class TReportView {
 public:
  virtual ~TReportView() = default;
  // The report's raw values, as decoded into the image.
  virtual void ShowReadings(const TProcessImage& Image) = 0;
  virtual void ShowPeriod(uint32_t PeriodTime_Ticks) = 0;
  virtual void ShowPosition(const TSwingGeometry& Geometry) = 0;
  virtual void ShowRim1Differences(const TRimDifferences& Differences) = 0;
  virtual void ShowLamps(const TLampStates& Lamps) = 0;
};
