#pragma once
// The operator's configuration of the bob controller and of the console's own processing: drive
// pulse, detector windows, amplitude control, the resonance drive's clock chain, the position
// sensors' zero correction and the compass scale; the three operating modes; the switches and the
// one-shot requests. Everything starts at zero or false; the parameter file or the defaults fill
// it. Which variable has which default, field, format and file line is in ParameterTable().

#include <cstdint>
#include <string>

enum TDrive_SyncMode : uint32_t {
  Drive_SyncByCharronRing = 0,
  Drive_SyncByCenter_Mag = 1,
  Drive_SyncByCenter_Cap = 2,
  Drive_SyncByResonance = 3,
};

enum TRimSyncMode : uint32_t {
  RimSyncByNone = 0,
  RimSyncByCenter_Mag = 1,
  RimSyncByCenter_Cap = 2,
  RimSyncByTBD = 3,
};

enum TAmplitudeControlMode : uint32_t {
  AmplitudeControlByNone = 0,
  AmplitudeControlByRim_Mag = 1,
  AmplitudeControlByCenter_Cap = 2,
  AmplitudeControlByTBD = 3,
};

struct TParameterSet {
  // Drive pulse, in ticks; currents on the controller's scale 0..1023
  uint16_t Drive_Position = 0;
  uint16_t Drive_Width = 0;
  uint16_t Drive_MaximalCurrent = 0;
  uint16_t Drive_MinimalCurrent = 0;

  // Centre-pass detection windows, ticks
  uint16_t TStartLookForCenter_Mag = 0;
  uint16_t TMissedCenter_Mag = 0;
  uint16_t TStartLookForCenter_Cap = 0;
  uint16_t TMissedCenter_Cap = 0;
  bool EnableDetectorCenterPass_Mag = false;
  bool EnableDetectorCenterPass_Cap = false;

  // Rim-pass detection windows, ticks
  uint16_t TStartLookForRim1_Mag = 0;
  uint16_t TMissedRim1_Mag = 0;
  uint16_t TStartLookForRim2_Mag = 0;
  uint16_t TMissedRim2_Mag = 0;
  bool EnableDetectorRimPass_Mag = false;  // on while the rim is synchronised by a centre detector

  // Amplitude control
  uint16_t SetPoint_Amplitude_mm = 0;
  uint16_t RimCoilRadius_mm = 0;
  double CenterElectrodeRadius_mm = 0.0;
  uint16_t CenterTarget_Cap_Ticks = 0;
  double CalibrateEllipseAxis_mm = 0.0;   // normalised position to mm without amplitude control
  uint16_t SetPoint_Amplitude_Ticks = 0;  // the target the controller receives, derived from the above

  // Resonance drive: DDS (28-bit frequency word) followed by two dividers
  uint32_t DDS_XtalFrequency = 0;  // Hz, 0..2147483647
  uint32_t DDS_FrequencyWord = 0;  // not stored in the file
  uint16_t Divider_T5 = 0;
  uint16_t Divider_Final = 0;
  long double DDS_FrequencyOut = 0.0L;  // Hz, derived
  long double Divider_T5_Out = 0.0L;    // Hz, derived
  long double ControlFrequency = 0.0L;  // Hz, derived
  long double ControlPeriod = 0.0L;     // s, derived

  // Position sensing and compass
  double PMSZeroAverageFactor = 0.0;
  uint16_t CompassScale = 0;  // compass pixels per unit of normalised position

  // Modes: the current value, the value last read from the file (applied when the fields are
  // filled), and the value last announced in the event log by the command message builder
  TDrive_SyncMode Drive_SyncMode = Drive_SyncByCharronRing;
  int32_t TempDrive_SyncMode = 0;
  TDrive_SyncMode PrevDrive_SyncMode = Drive_SyncByCharronRing;
  TRimSyncMode RimSyncMode = RimSyncByNone;
  int32_t TempRimSyncMode = 0;
  TRimSyncMode PrevRimSyncMode = RimSyncByNone;
  TAmplitudeControlMode AmplitudeControlMode = AmplitudeControlByNone;
  int32_t TempAmplitudeControlMode = 0;
  TAmplitudeControlMode PrevAmplitudeControlMode = AmplitudeControlByNone;

  // Switches
  bool EnableDrive = false;
  bool ForceMaximalDriveCurrent = false;
  bool ForceMinimalDriveCurrent = false;
  bool Talk = false;
  bool CalibratePMS = false;
  bool AutoZeroPositionData = false;
  bool PositionOnly = false;
  bool LogPMS = false;
  bool ShowFormLargeADC = false;
  bool Persistence = false;
  bool Enlarge = false;
  bool MemoShowTDiffCenter_Mag = false;
  bool MemoShowTDiffCenter_Cap = false;
  bool MemoShowTDiffRim1_Mag = false;
  bool MemoShowADiffRim1_Mag = false;

  // One-shot requests: each goes out in exactly one command message and is then cleared
  bool InvertHalfSwing = false;
  bool ForceResync = false;
  bool ClearDidResyncMyself = false;
  bool ResetArduino = false;
  bool StoreInEEPROM = false;
  bool SendFrequencyWord = false;

  // Full name of "Parameters.txt" in the log directory; a path, never cut
  std::string ParameterFileName;
};
