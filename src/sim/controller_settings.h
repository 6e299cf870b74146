#pragma once
// What the bob controller works with: the settings that every command carries and the one-shot
// requests a command may add. The defaults are the controller's factory settings, used until a
// command or the EEPROM says otherwise.

#include <cstdint>

// Which event the drive pulse is timed from.
enum class TDriveSync : uint8_t { CharronRing = 0, CenterMag = 1, CenterCap = 2, Resonance = 3 };
// Which centre pass the rim search windows are timed from (None and TBD: the controller's own).
enum class TRimSync : uint8_t { None = 0, CenterMag = 1, CenterCap = 2, TBD = 3 };
// What the drive current is chosen by.
enum class TAmplitudeControl : uint8_t { None = 0, RimMag = 1, CenterCap = 2, TBD = 3 };

struct TControllerSettings {
  TDriveSync Drive_SyncMode = TDriveSync::CharronRing;
  TRimSync RimSyncMode = TRimSync::None;
  TAmplitudeControl AmplitudeControlMode = TAmplitudeControl::None;
  bool EnableDetectorCenterPass_Mag = false;
  bool EnableDetectorCenterPass_Cap = false;
  bool EnableDetectorRimPass_Mag = false;
  bool ForceMaximalDriveCurrent = false;
  bool ForceMinimalDriveCurrent = false;
  bool EnableDrive = false;

  // Search windows, in ticks after the reference pass.
  uint16_t TStartLookForCenter_Mag = 40000;
  uint16_t TMissedCenter_Mag = 45000;
  uint16_t TStartLookForCenter_Cap = 14200;
  uint16_t TMissedCenter_Cap = 22000;
  uint16_t TStartLookForRim1_Mag = 8500;
  uint16_t TMissedRim1_Mag = 10000;
  uint16_t TStartLookForRim2_Mag = 30000;
  uint16_t TMissedRim2_Mag = 35000;

  uint16_t SetPoint_Amplitude_Ticks = 4523;  // rim-1 pass time, or capacitive pulse width, to hold
  uint16_t TDrive_Start = 630;               // drive window, ticks after the drive's reference
  uint16_t TDrive_Stop = 670;
  uint16_t Drive_MinimalCurrent = 200;  // 0..1023
  uint16_t Drive_MaximalCurrent = 800;

  uint32_t DDS_FrequencyWord = 4992905;  // the word last commanded; the DDS takes it only on request
  uint16_t Divider_T5 = 46500;
  uint16_t Divider_Final = 20;

  bool operator==(const TControllerSettings&) const = default;
};

// One-shot requests of a command; each is acted on once, for the command that carries it.
struct TControllerRequests {
  bool ClearDidResyncMyself = false;
  bool ForceResync = false;
  bool TakeFrequencyWord = false;  // also stands for the half-swing inversion (same bit)
  bool StoreInEEPROM = false;
  bool ResetArduino = false;
};

struct TControllerCommand {
  TControllerSettings Settings;
  TControllerRequests Requests;
};
