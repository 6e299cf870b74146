// The report's layout as the controller sends it, written out as literal offsets and widths
// (not the decoder's own constants): each field, given a value of its full width that no
// other field holds, lands in its variable.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "link/report_decoding.h"
#include "logging/clock.h"
#include "logging/u_logging.h"
#include "support/temp_dir.h"

namespace {

struct TLayoutCase {
  int Offset;
  int Width;
  int64_t Value;  // as the variable holds it
  const char* Variable;
  std::function<int64_t(const TProcessImage&)> Read;
};

#define FIELD(Name) #Name, [](const TProcessImage& I) { return static_cast<int64_t>(I.Name); }

TEST(ReportLayout, EachFieldAtItsOffsetLittleEndian) {
  const TLayoutCase Cases[] = {
      {1, 2, 0x0406, FIELD(FirmwareVersionNumber)},
      {3, 4, 0x00CAFE00, FIELD(Status)},
      {7, 2, 0x0A07, FIELD(ADC_Center_Cap)},
      {9, 2, 0x0B09, FIELD(APeakCenter_Cap)},
      {11, 2, 0x0C0B, FIELD(ABaseCenter_Cap)},
      {13, 2, 0xF00D, FIELD(TPassCenter_Cap)},
      {15, 2, 0x0E0F, FIELD(HalfHeightCenter_Cap)},
      {17, 2, 0x1011, FIELD(WidthCenter_Cap)},
      {19, 2, 0xFE13, FIELD(ADC_Center_Mag)},
      {21, 2, 0xFD15, FIELD(APeakCenter_Mag)},
      {23, 2, 0xFC17, FIELD(AMidCenter_Mag)},
      {25, 2, 0xFB19, FIELD(TPassCenter_Mag)},
      {27, 2, 0x1B1B, FIELD(ADC_Rim_Cap)},
      {29, 2, 0x1C1D, FIELD(ADC_Rim_Mag)},
      {31, 2, 0x1D1F, FIELD(AMidRim_Mag)},
      {33, 2, 0x1E21, FIELD(APeakRim1_Mag)},
      {35, 2, 0x1F23, FIELD(TPassRim1_Mag)},
      {37, 2, 0x2025, FIELD(APeakRim2_Mag)},
      {39, 2, 0x2127, FIELD(TPassRim2_Mag)},
      {41, 2, 0x0229, FIELD(ADC_North)},
      {43, 2, 0x032B, FIELD(ADC_South)},
      {45, 2, 0x042D, FIELD(ADC_East)},
      {47, 2, 0x052F, FIELD(ADC_West)},
      {49, 2, 0xABCD, FIELD(PositionCounter)},
      {51, 2, 0x0633, FIELD(Center_North)},
      {53, 2, 0x0735, FIELD(Center_South)},
      {55, 2, 0x0837, FIELD(Center_East)},
      {57, 2, 0x0939, FIELD(Center_West)},
      {59, 4, 0x12345678, FIELD(DDS_FrequencyWord_Changed)},
      {63, 2, 0x3F3F, FIELD(TResonanceDrive)},
      {65, 2, -244, FIELD(BME_Temperature)},  // bytes 0C FF
      {67, 2, 10132, FIELD(BME_Baro)},
      {69, 1, 200, FIELD(BME_Hygro)},  // one byte, unsigned
      {70, 1, 0, FIELD(MessageNumber)},
  };
  for (const TLayoutCase& C : Cases) {
    SCOPED_TRACE(C.Variable);
    TTempDir Dir;
    TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
    TTimeStrings TimeStrings{Clock};
    TProcessImage Image;
    TTextField TbxLogFileName;
    TMemo Memo;
    TLogging Logging{TimeStrings, Image, TbxLogFileName};
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();

    // Every byte but the length byte and this field's is 0x5A, so a field read from the wrong
    // place (or with the wrong width) shows the filler.
    Image.InMessage.fill(0x5A);
    Image.InMessage[0] = 75;
    const uint64_t Raw = static_cast<uint64_t>(C.Value);
    for (int K = 0; K < C.Width; ++K)
      Image.InMessage[static_cast<size_t>(C.Offset + K)] = static_cast<uint8_t>(Raw >> (8 * K));
    ASSERT_TRUE(DecodeReport(Image, Logging, Memo));
    EXPECT_EQ(C.Read(Image), C.Value);
  }
}

#undef FIELD

}  // namespace
