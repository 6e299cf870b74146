// The controller's EEPROM file: written whole, read back, and lenient with what it cannot read.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sim/eeprom_file.h"
#include "support/temp_dir.h"

namespace {

// Sets every setting away from the factory value, including the largest 16-bit and 32-bit values,
// 65535 and 0xFFFFFFFF, so the round trip covers the full range of each width.
TEepromImage Unusual() {
  TEepromImage E;
  TControllerSettings& S = E.Settings;
  S.Drive_SyncMode = TDriveSync::Resonance;
  S.RimSyncMode = TRimSync::CenterCap;
  S.AmplitudeControlMode = TAmplitudeControl::RimMag;
  S.EnableDetectorCenterPass_Mag = S.EnableDetectorRimPass_Mag = S.ForceMinimalDriveCurrent = S.EnableDrive = true;
  S.TStartLookForCenter_Mag = 1, S.TMissedCenter_Mag = 2, S.TStartLookForCenter_Cap = 3, S.TMissedCenter_Cap = 4;
  S.TStartLookForRim1_Mag = 5, S.TMissedRim1_Mag = 6, S.TStartLookForRim2_Mag = 7, S.TMissedRim2_Mag = 65535;
  S.SetPoint_Amplitude_Ticks = 9, S.TDrive_Start = 10, S.TDrive_Stop = 11;
  S.Drive_MinimalCurrent = 12, S.Drive_MaximalCurrent = 13;
  S.DDS_FrequencyWord = 0xFFFFFFFF, S.Divider_T5 = 15, S.Divider_Final = 16;
  E.DDS_FrequencyWordInUse = 17;
  return E;
}

// Saving a factory image over the unusual one must read back as factory, so a save writes every
// field anew. No leftover ".new" file may remain afterwards.
TEST(EepromFileTest, StoredImageReadsBackTheSame) {
  TTempDir Dir;
  const std::string Path = Dir.Str() + "eeprom.txt";
  ASSERT_TRUE(SaveEepromImage(Path, Unusual()));
  EXPECT_EQ(LoadEepromImage(Path), Unusual());
  ASSERT_TRUE(SaveEepromImage(Path, TEepromImage{}));
  EXPECT_EQ(LoadEepromImage(Path), TEepromImage{}) << "replaced, not merged";
  EXPECT_FALSE(std::filesystem::exists(Path + ".new"));
}

// A missing file or an empty path gives the factory image. Saving to an empty path succeeds
// without writing any file, while saving into a missing directory fails.
TEST(EepromFileTest, MissingFileOrPathGivesFactorySettings) {
  TTempDir Dir;
  EXPECT_EQ(LoadEepromImage(Dir.Str() + "none.txt"), TEepromImage{});
  EXPECT_EQ(LoadEepromImage(""), TEepromImage{});
  EXPECT_TRUE(SaveEepromImage("", Unusual())) << "kept in memory only";
  EXPECT_FALSE(SaveEepromImage(Dir.Str() + "no/such/dir/eeprom.txt", Unusual()));
}

// Each unreadable line is skipped and leaves only its own setting at the factory value. Readable
// lines around it still apply, including ones ending in CRLF, and the largest 32-bit word is
// accepted.
TEST(EepromFileTest, UnreadableLinesKeepTheFactorySetting) {
  const TEepromImage Factory;
  const TEepromImage E = EepromFromText(
      "precessa-bobsim EEPROM\r\n"
      "TMissedCenter_Cap 21000\r\n"
      "TStartLookForCenter_Cap 70000\n"  // beyond 16 bits
      "Drive_SyncMode 4\n"               // no such mode
      "EnableDrive 2\n"
      "Divider_T5 -5\n"
      "Divider_Final 12abc\n"
      "Unknown 5\n"
      "garbage\n"
      "\n"
      "DDS_FrequencyWordInUse 4294967295\n");
  EXPECT_EQ(E.Settings.TMissedCenter_Cap, 21000);
  EXPECT_EQ(E.Settings.TStartLookForCenter_Cap, Factory.Settings.TStartLookForCenter_Cap);
  EXPECT_EQ(E.Settings.Drive_SyncMode, Factory.Settings.Drive_SyncMode);
  EXPECT_EQ(E.Settings.EnableDrive, Factory.Settings.EnableDrive);
  EXPECT_EQ(E.Settings.Divider_T5, Factory.Settings.Divider_T5);
  EXPECT_EQ(E.Settings.Divider_Final, Factory.Settings.Divider_Final);
  EXPECT_EQ(E.DDS_FrequencyWordInUse, 4294967295u);
}

}  // namespace
