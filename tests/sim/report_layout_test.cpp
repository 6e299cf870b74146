// The two datagrams byte by byte: every report field at its offset, little-endian, and every
// command field read from its offset.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "sim/command_decoding.h"
#include "sim/report_encoding.h"

namespace {

struct TFieldAt {
  int Offset;
  int Width;
  uint32_t Value;
};

// Builds the value from Width bytes starting at Offset, treating the byte at the highest offset as
// most significant. For example, bytes 06 04 at offsets 1 and 2 give 0x0406. A Width above 4 would
// push bytes out of the 32-bit result.
uint32_t LittleEndian(const uint8_t* Bytes, int Offset, int Width) {
  uint32_t V = 0;
  for (int K = Width - 1; K >= 0; --K) V = (V << 8) | Bytes[Offset + K];
  return V;
}

TEST(ReportLayoutTest, EveryFieldAtItsOffsetLittleEndian) {
  // Values with distinct high and low bytes, so a swapped or shifted field shows.
  TReportFields F;
  F.FirmwareVersionNumber = 0x0406;
  F.Status = 0x80402301;
  F.ADC_Center_Cap = 0x0107;
  F.APeakCenter_Cap = 0x0209;
  F.ABaseCenter_Cap = 0x030B;
  F.TPassCenter_Cap = 0x4E20;
  F.HalfHeightCenter_Cap = 0x050F;
  F.WidthCenter_Cap = 0x0611;
  F.ADC_Center_Mag = 0x0713;
  F.APeakCenter_Mag = 0x0815;
  F.AMidCenter_Mag = 0x0917;
  F.TPassCenter_Mag = 0x9C40;
  F.ADC_Rim_Cap = 0x0A1B;
  F.ADC_Rim_Mag = 0x0B1D;
  F.AMidRim_Mag = 0x0C1F;
  F.APeakRim1_Mag = 0x0D21;
  F.TPassRim1_Mag = 0x11AB;
  F.APeakRim2_Mag = 0x0E25;
  F.TPassRim2_Mag = 0x3C75;
  F.ADC_North = 0x0129;
  F.ADC_South = 0x022B;
  F.ADC_East = 0x032D;
  F.ADC_West = 0x042F;
  F.PositionCounter = 0x4D31;
  F.Center_North = 0x0533;
  F.Center_South = 0x0635;
  F.Center_East = 0x0737;
  F.Center_West = 0x0839;
  F.DDS_FrequencyWord = 0x12345678;
  F.TResonanceDrive = 0x273F;
  F.BME_Temperature = -244;  // 0C FF
  F.BME_Baro = 10132;
  F.BME_Hygro = 200;
  F.MessageNumber = 0xA7;
  const TReportBytes R = EncodeReport(F);

  // Offset 0 must read 75 whatever the fields hold. Each offset is the previous one plus its
  // width, so the list covers bytes 0 to 75 with no gaps. Bytes 71 to 75 come from no field and
  // must read zero. The temperature -244 appears as 0xFF0C, its 16-bit two's-complement form.
  const TFieldAt Fields[] = {
      {0, 1, 75},      {1, 2, 0x0406},  {3, 4, 0x80402301}, {7, 2, 0x0107},  {9, 2, 0x0209},  {11, 2, 0x030B},
      {13, 2, 0x4E20}, {15, 2, 0x050F}, {17, 2, 0x0611},    {19, 2, 0x0713}, {21, 2, 0x0815}, {23, 2, 0x0917},
      {25, 2, 0x9C40}, {27, 2, 0x0A1B}, {29, 2, 0x0B1D},    {31, 2, 0x0C1F}, {33, 2, 0x0D21}, {35, 2, 0x11AB},
      {37, 2, 0x0E25}, {39, 2, 0x3C75}, {41, 2, 0x0129},    {43, 2, 0x022B}, {45, 2, 0x032D}, {47, 2, 0x042F},
      {49, 2, 0x4D31}, {51, 2, 0x0533}, {53, 2, 0x0635},    {55, 2, 0x0737}, {57, 2, 0x0839}, {59, 4, 0x12345678},
      {63, 2, 0x273F}, {65, 2, 0xFF0C}, {67, 2, 10132},     {69, 1, 200},    {70, 1, 0xA7},   {71, 4, 0},
      {75, 1, 0},
  };
  // The offset is streamed on failure, so a field written in the wrong place names itself.
  for (const TFieldAt& Field : Fields) {
    EXPECT_EQ(LittleEndian(R.data(), Field.Offset, Field.Width), Field.Value) << "offset " << Field.Offset;
  }
  // These direct byte checks fix the order of the low and high bytes without relying on
  // LittleEndian, which would hide a swap made the same way on both sides.
  EXPECT_EQ(R.size(), 76u);
  EXPECT_EQ(R[1], 0x06);
  EXPECT_EQ(R[2], 0x04);
  EXPECT_EQ(R[59], 0x78);
  EXPECT_EQ(R[62], 0x12);
}

TEST(CommandLayoutTest, SettingsFromTheirOffsets) {
  std::array<uint8_t, 40> B{};
  // Command word 12 22 00 04: drive sync 2, rim sync 1, amplitude control 2, capacitive
  // detector and drive enabled.
  B[0] = 0x12, B[1] = 0x22, B[2] = 0x00, B[3] = 0x04;
  // Thirteen 16-bit words fill bytes 4 to 29, low byte first, in the same order as the settings
  // checked below.
  const uint16_t Words[] = {40000, 45000, 14200, 22000, 8500, 10000, 30000, 35000, 4523, 450, 550, 200, 800};
  for (int K = 0; K < 13; ++K) B[4 + 2 * K] = Words[K] & 0xFF, B[5 + 2 * K] = Words[K] >> 8;
  // The frequency word 0x12345678 goes in bytes 30 to 33, lowest byte first.
  B[30] = 0x78, B[31] = 0x56, B[32] = 0x34, B[33] = 0x12;
  // 0xB5A4 is 181 × 256 + 164, which is 46500.
  B[34] = 0xA4, B[35] = 0xB5;  // 46500
  // The final divider is a single byte at offset 36. Bytes 37 to 39 stay zero.
  B[36] = 20;

  // DecodeCommand gives an empty optional for input it rejects, so the ASSERT stops the test
  // before C is dereferenced.
  const std::optional<TControllerCommand> C = DecodeCommand(B.data(), B.size());
  ASSERT_TRUE(C);
  const TControllerSettings& S = C->Settings;
  EXPECT_EQ(S.Drive_SyncMode, TDriveSync::CenterCap);
  EXPECT_EQ(S.RimSyncMode, TRimSync::CenterMag);
  EXPECT_EQ(S.AmplitudeControlMode, TAmplitudeControl::CenterCap);
  EXPECT_TRUE(S.EnableDetectorCenterPass_Cap);
  EXPECT_TRUE(S.EnableDrive);
  EXPECT_FALSE(S.EnableDetectorCenterPass_Mag);
  EXPECT_FALSE(S.EnableDetectorRimPass_Mag);
  EXPECT_FALSE(S.ForceMaximalDriveCurrent);
  EXPECT_FALSE(S.ForceMinimalDriveCurrent);
  EXPECT_EQ(S.TStartLookForCenter_Mag, 40000);
  EXPECT_EQ(S.TMissedCenter_Mag, 45000);
  EXPECT_EQ(S.TStartLookForCenter_Cap, 14200);
  EXPECT_EQ(S.TMissedCenter_Cap, 22000);
  EXPECT_EQ(S.TStartLookForRim1_Mag, 8500);
  EXPECT_EQ(S.TMissedRim1_Mag, 10000);
  EXPECT_EQ(S.TStartLookForRim2_Mag, 30000);
  EXPECT_EQ(S.TMissedRim2_Mag, 35000);
  EXPECT_EQ(S.SetPoint_Amplitude_Ticks, 4523);
  EXPECT_EQ(S.TDrive_Start, 450);
  EXPECT_EQ(S.TDrive_Stop, 550);
  EXPECT_EQ(S.Drive_MinimalCurrent, 200);
  EXPECT_EQ(S.Drive_MaximalCurrent, 800);
  EXPECT_EQ(S.DDS_FrequencyWord, 0x12345678u);
  EXPECT_EQ(S.Divider_T5, 46500);
  EXPECT_EQ(S.Divider_Final, 20);
  const TControllerRequests& R = C->Requests;
  // The command word 0x04002212 sets none of bits 2, 3, 11, 28 or 31, so no request may be raised.
  EXPECT_FALSE(R.ClearDidResyncMyself || R.ForceResync || R.TakeFrequencyWord || R.StoreInEEPROM || R.ResetArduino);
}

struct TCommandBitCase {
  uint32_t Word;
  // Member pointers let one loop compare every request and flag with the single expected one. A
  // nullptr means the word raises nothing of that kind.
  bool TControllerRequests::*Request;  // the one request this word raises, if any
  bool TControllerSettings::*Setting;  // the one flag setting it raises, if any
};

TEST(CommandLayoutTest, EachBitItsOwnRequestOrFlag) {
  using R = TControllerRequests;
  using S = TControllerSettings;
  const TCommandBitCase Cases[] = {
      {1u << 2, &R::ClearDidResyncMyself, nullptr},
      {1u << 3, &R::ForceResync, nullptr},
      {1u << 11, &R::TakeFrequencyWord, nullptr},
      {1u << 28, &R::StoreInEEPROM, nullptr},
      {1u << 31, &R::ResetArduino, nullptr},
      {1u << 12, nullptr, &S::EnableDetectorCenterPass_Mag},
      {1u << 13, nullptr, &S::EnableDetectorCenterPass_Cap},
      {1u << 14, nullptr, &S::EnableDetectorRimPass_Mag},
      {1u << 24, nullptr, &S::ForceMaximalDriveCurrent},
      {1u << 25, nullptr, &S::ForceMinimalDriveCurrent},
      {1u << 26, nullptr, &S::EnableDrive},
  };
  const bool R::*Requests[] = {&R::ClearDidResyncMyself, &R::ForceResync, &R::TakeFrequencyWord, &R::StoreInEEPROM,
                               &R::ResetArduino};
  const bool S::*Flags[] = {&S::EnableDetectorCenterPass_Mag, &S::EnableDetectorCenterPass_Cap,
                            &S::EnableDetectorRimPass_Mag,    &S::ForceMaximalDriveCurrent,
                            &S::ForceMinimalDriveCurrent,     &S::EnableDrive};
  // Each case writes only its word into the first four bytes, low byte first, and leaves every
  // other byte zero. Every listed request and flag must then be set exactly when it is the one
  // named by the case.
  for (const TCommandBitCase& Case : Cases) {
    std::array<uint8_t, 40> B{};
    for (int K = 0; K < 4; ++K) B[K] = static_cast<uint8_t>(Case.Word >> (8 * K));
    const std::optional<TControllerCommand> C = DecodeCommand(B.data(), B.size());
    ASSERT_TRUE(C);
    for (auto Request : Requests) EXPECT_EQ(C->Requests.*Request, Request == Case.Request) << std::hex << Case.Word;
    for (auto Flag : Flags) EXPECT_EQ(C->Settings.*Flag, Flag == Case.Setting) << std::hex << Case.Word;
  }
}

TEST(CommandLayoutTest, OnlyFortyBytesAreACommand) {
  std::array<uint8_t, 100> B{};
  // Any length other than 40 is rejected, including 41 and the report's own 76 bytes.
  for (size_t Size : {0, 1, 39, 41, 76, 100}) EXPECT_FALSE(DecodeCommand(B.data(), Size)) << Size;
  // A null pointer is rejected even when the length is right, while 40 zero bytes decode.
  EXPECT_FALSE(DecodeCommand(nullptr, 40));
  EXPECT_TRUE(DecodeCommand(B.data(), 40));
}

}  // namespace
