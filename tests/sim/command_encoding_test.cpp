// The command the twin's runner sends: what the encoder builds, the controller reads back the same,
// and it lays the usual settings out byte for byte as the console's command does.

#include <gtest/gtest.h>

#include "sim/command_decoding.h"
#include "sim/command_encoding.h"
#include "sim_test_support.h"

namespace {

// Sets every flag and fills the fields with distinct or extreme values (65535, 1023, 0xFFFF, a
// frequency word with four different bytes), so a field encoded in the wrong place or truncated
// breaks the round trip.
TControllerCommand EveryBitSet() {
  TControllerCommand C;
  TControllerSettings& S = C.Settings;
  S.Drive_SyncMode = TDriveSync::Resonance;
  S.RimSyncMode = TRimSync::TBD;
  S.AmplitudeControlMode = TAmplitudeControl::TBD;
  S.EnableDetectorCenterPass_Mag = S.EnableDetectorCenterPass_Cap = S.EnableDetectorRimPass_Mag = true;
  S.ForceMaximalDriveCurrent = S.ForceMinimalDriveCurrent = S.EnableDrive = true;
  S.TStartLookForCenter_Mag = 1, S.TMissedCenter_Mag = 2, S.TStartLookForCenter_Cap = 3, S.TMissedCenter_Cap = 4;
  S.TStartLookForRim1_Mag = 5, S.TMissedRim1_Mag = 6, S.TStartLookForRim2_Mag = 7, S.TMissedRim2_Mag = 8;
  S.SetPoint_Amplitude_Ticks = 9, S.TDrive_Start = 10, S.TDrive_Stop = 65535;
  S.Drive_MinimalCurrent = 12, S.Drive_MaximalCurrent = 1023;
  S.DDS_FrequencyWord = 0xFEDCBA98u, S.Divider_T5 = 0x8001, S.Divider_Final = 0xFFFF;
  // Aggregate initialisation sets the five request flags in their declared order; all five are
  // compared one by one below.
  C.Requests = {true, true, true, true, true};
  return C;
}

// Four commands are tried: all defaults, every bit set, a single request, and non-default modes
// for all three mode fields. The decoder gets the bytes and their count, and must return a command
// for each.
TEST(CommandEncoding, TheControllerReadsBackWhatWasEncoded) {
  TControllerCommand OneRequest;
  OneRequest.Requests.TakeFrequencyWord = true;
  TControllerCommand Modes;
  Modes.Settings.Drive_SyncMode = TDriveSync::CenterCap;
  Modes.Settings.RimSyncMode = TRimSync::CenterMag;
  Modes.Settings.AmplitudeControlMode = TAmplitudeControl::RimMag;
  for (const TControllerCommand& C : {TControllerCommand{}, EveryBitSet(), OneRequest, Modes}) {
    const TCommandBytes Bytes = EncodeCommand(C);
    const std::optional<TControllerCommand> Back = DecodeCommand(Bytes.data(), Bytes.size());
    ASSERT_TRUE(Back.has_value());
    // The settings are compared whole through their equality operator, the requests flag by flag.
    EXPECT_EQ(Back->Settings, C.Settings);
    const TControllerRequests& R = Back->Requests;
    EXPECT_EQ(R.ClearDidResyncMyself, C.Requests.ClearDidResyncMyself);
    EXPECT_EQ(R.ForceResync, C.Requests.ForceResync);
    EXPECT_EQ(R.TakeFrequencyWord, C.Requests.TakeFrequencyWord);
    EXPECT_EQ(R.StoreInEEPROM, C.Requests.StoreInEEPROM);
    EXPECT_EQ(R.ResetArduino, C.Requests.ResetArduino);
  }
}

// The usual settings are CenterCap drive sync with the capacitive centre detector on, everything
// else left at its default.
TEST(CommandEncoding, TheUsualSettingsLieWhereTheConsolePutsThem) {
  TControllerCommand C;
  C.Settings.Drive_SyncMode = TDriveSync::CenterCap;
  C.Settings.EnableDetectorCenterPass_Cap = true;
  const TCommandBytes Bytes = EncodeCommand(C);
  const TCommandBuilder Usual = UsualCommand();
  // std::equal reads as many bytes of Usual as the encoder produced, so the builder's bytes must
  // be at least that long.
  EXPECT_TRUE(std::equal(Bytes.begin(), Bytes.end(), Usual.Bytes.begin()));
}

}  // namespace
