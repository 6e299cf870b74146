/*
 * Tests DecodeReport, which reads the report in a TProcessImage's InMessage into its fields when
 * byte 0 holds the length byte 75. For any other length byte it returns false and leaves the
 * fields and message numbers as they were. Values are little-endian at fixed ReportOffset
 * positions. The 32-bit status at bytes 3 to 6 sets one flag per decoded bit: latched flags are
 * only ever set by their bit, while copied flags follow it each time. The report number at byte 70
 * is compared with PrevMessageNumber, the expected next number. A mismatch writes a line to both
 * the memo and the event log, and PrevMessageNumber then becomes the number plus 1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "link/report_decoding.h"
#include "model/console_error.h"
#include "support/report_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ReportDecodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT stops the test if the log directory cannot be prepared; NewLogFileNames picks the
    // event log that Events reads.
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
  }

  bool Decode(const TReportBuilder& Report) {
    // The builder's bytes replace InMessage; the result is DecodeReport's, true when the length
    // byte is accepted.
    Report.CopyTo(Image.InMessage);
    return DecodeReport(Image, Logging, Memo);
  }
  // Event-log texts after the set's header line.
  std::vector<std::string> Events() const {
    std::vector<std::string> Texts;
    const auto Lines = ReadLines(Logging.EventLogFileName);
    // Index 0 is the header line; the first 23 characters of each line are the time-stamp prefix.
    for (size_t K = 1; K < Lines.size(); ++K) Texts.push_back(Lines[K].substr(23));
    return Texts;
  }

  TTempDir Dir;
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TMemo Memo;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
};

TEST_F(ReportDecodingTest, EveryFieldLandsInItsVariableLittleEndian) {
  namespace O = ReportOffset;
  TReportBuilder R;
  R.Word(O::FirmwareVersion, 1030)
      .LongWord(O::Status, 0)
      .Word(O::ADC_Center_Cap, 0x0102)
      .Word(O::APeakCenter_Cap, 0x0203)
      .Word(O::ABaseCenter_Cap, 0x0304)
      .Word(O::TPassCenter_Cap, 0x0405)
      .Word(O::HalfHeightCenter_Cap, 0x0506)
      .Word(O::WidthCenter_Cap, 0x0607)
      .Word(O::ADC_Center_Mag, 0xFF08)
      .Word(O::APeakCenter_Mag, 0xFE09)
      .Word(O::AMidCenter_Mag, 0xFD0A)
      .Word(O::TPassCenter_Mag, 0xFC0B)
      .Word(O::ADC_Rim_Cap, 0x0C0D)
      .Word(O::ADC_Rim_Mag, 0x0D0E)
      .Word(O::AMidRim_Mag, 0x0E0F)
      .Word(O::APeakRim1_Mag, 0x0F10)
      .Word(O::TPassRim1_Mag, 0x1011)
      .Word(O::APeakRim2_Mag, 0x1112)
      .Word(O::TPassRim2_Mag, 0x1213)
      .Word(O::ADC_North, 700)
      .Word(O::ADC_South, 701)
      .Word(O::ADC_East, 702)
      .Word(O::ADC_West, 703)
      .Word(O::PositionCounter, 0xBEEF)
      .Word(O::Center_North, 710)
      .Word(O::Center_South, 711)
      .Word(O::Center_East, 712)
      .Word(O::Center_West, 713)
      .LongWord(O::DDS_FrequencyWord, 0x89ABCDEF)
      .Word(O::TResonanceDrive, 0x3344)
      .Byte(65, 0x0C)
      .Byte(66, 0xFF)  // -244: -24.4 degrees
      .Word(O::BME_Baro, 10132)
      .Byte(O::BME_Hygro, 0xC8)
      .Number(0);
  for (int K = 71; K < 76; ++K) R.Byte(K, 0xAA);  // not read
  ASSERT_TRUE(Decode(R));

  EXPECT_EQ(Image.FirmwareVersionNumber, 1030);
  // The build date is the version plus 250000, so 1030 gives 251030.
  EXPECT_EQ(Image.FirmwareBuildDate, 251030);
  EXPECT_EQ(Image.ADC_Center_Cap, 0x0102);
  EXPECT_EQ(Image.APeakCenter_Cap, 0x0203);
  EXPECT_EQ(Image.ABaseCenter_Cap, 0x0304);
  EXPECT_EQ(Image.TPassCenter_Cap, 0x0405);
  EXPECT_EQ(Image.HalfHeightCenter_Cap, 0x0506);
  EXPECT_EQ(Image.WidthCenter_Cap, 0x0607);
  EXPECT_EQ(Image.ADC_Center_Mag, 0xFF08u);  // upper half of the long word stays 0
  EXPECT_EQ(Image.APeakCenter_Mag, 0xFE09u);
  EXPECT_EQ(Image.AMidCenter_Mag, 0xFD0Au);
  EXPECT_EQ(Image.TPassCenter_Mag, 0xFC0Bu);
  EXPECT_EQ(Image.ADC_Rim_Cap, 0x0C0D);
  EXPECT_EQ(Image.ADC_Rim_Mag, 0x0D0E);
  EXPECT_EQ(Image.AMidRim_Mag, 0x0E0F);
  EXPECT_EQ(Image.APeakRim1_Mag, 0x0F10);
  EXPECT_EQ(Image.TPassRim1_Mag, 0x1011);
  EXPECT_EQ(Image.APeakRim2_Mag, 0x1112);
  EXPECT_EQ(Image.TPassRim2_Mag, 0x1213);
  EXPECT_EQ(Image.ADC_North, 700);
  EXPECT_EQ(Image.ADC_South, 701);
  EXPECT_EQ(Image.ADC_East, 702);
  EXPECT_EQ(Image.ADC_West, 703);
  EXPECT_EQ(Image.PositionCounter, 0xBEEF);
  EXPECT_EQ(Image.Center_North, 710);
  EXPECT_EQ(Image.Center_South, 711);
  EXPECT_EQ(Image.Center_East, 712);
  EXPECT_EQ(Image.Center_West, 713);
  EXPECT_EQ(Image.DDS_FrequencyWord_Changed, 0x89ABCDEFu);
  EXPECT_EQ(Image.TResonanceDrive, 0x3344);
  // Bytes 65 and 66 form the signed word 0xFF0C, that is 65292 - 65536 = -244.
  EXPECT_EQ(Image.BME_Temperature, -244);
  EXPECT_EQ(Image.BME_Baro, 10132);
  EXPECT_EQ(Image.BME_Hygro, 200);
  // Number 0 matches the initial PrevMessageNumber 0, so no missed-message line is written, and
  // the expected next number becomes 1.
  EXPECT_EQ(Image.MessageNumber, 0);
  EXPECT_EQ(Image.PrevMessageNumber, 1);
}

TEST_F(ReportDecodingTest, FirmwareVersionWithHighBitStaysPositive) {
  ASSERT_TRUE(Decode(TReportBuilder().Word(ReportOffset::FirmwareVersion, 0xFFFF)));
  // 0xFFFF is read unsigned, so the version is 65535 and the build date 65535 + 250000 = 315535.
  EXPECT_EQ(Image.FirmwareVersionNumber, 65535);
  EXPECT_EQ(Image.FirmwareBuildDate, 315535);
}

// Bit is the status bit position; Latched says whether a later clear bit leaves the flag set.
struct TFlagView {
  const char* Name;
  bool TProcessImage::*Flag;
  int Bit;
  bool Latched;
};

// Bits 10, 11, 14 and 20 to 28 have no row; UndecodedBitsSetNoFlag covers them.
const TFlagView Flags[] = {
    {"SeenCenter_Mag", &TProcessImage::SeenCenter_Mag, 0, true},
    {"MissedCenter_Mag", &TProcessImage::MissedCenter_Mag, 1, true},
    {"SeenCenter_Cap", &TProcessImage::SeenCenter_Cap, 2, true},
    {"MissedCenter_Cap", &TProcessImage::MissedCenter_Cap, 3, true},
    {"SeenRim1_Mag", &TProcessImage::SeenRim1_Mag, 4, true},
    {"MissedRim1_Mag", &TProcessImage::MissedRim1_Mag, 5, true},
    {"SeenRim2_Mag", &TProcessImage::SeenRim2_Mag, 6, true},
    {"MissedRim2_Mag", &TProcessImage::MissedRim2_Mag, 7, true},
    {"HalfSwing", &TProcessImage::HalfSwing, 8, false},
    {"HaveSync", &TProcessImage::HaveSync, 9, false},
    {"UseMaximalDriveCurrent", &TProcessImage::UseMaximalDriveCurrent, 12, false},
    {"UseMinimalDriveCurrent", &TProcessImage::UseMinimalDriveCurrent, 13, false},
    {"DDS_FrequencyChanged", &TProcessImage::DDS_FrequencyChanged, 15, true},
    {"OverRangeCenter_Cap", &TProcessImage::OverRangeCenter_Cap, 16, false},
    {"OverRangeCenter_Mag", &TProcessImage::OverRangeCenter_Mag, 17, false},
    {"OverRangeRim1_Mag", &TProcessImage::OverRangeRim1_Mag, 18, false},
    {"OverRangeRim2_Mag", &TProcessImage::OverRangeRim2_Mag, 19, false},
    {"DidResyncMyself", &TProcessImage::DidResyncMyself, 29, false},
    {"BME280Error", &TProcessImage::BME280Error, 30, false},
    {"GeneralError", &TProcessImage::GeneralError, 31, false},
};

// Each bit alone sets exactly its own flag; a clear bit then leaves a latched flag set and
// clears a copied one.
TEST_F(ReportDecodingTest, EachStatusBitDrivesItsOwnFlag) {
  uint8_t Number = 0;
  for (const TFlagView& F : Flags) {
    SCOPED_TRACE(F.Name);
    // A fresh image per case clears latched flags left by the previous case.
    Image = TProcessImage();
    Number = 0;
    // Numbers start at 0 and count up, so the missed-message rule stays quiet.
    ASSERT_TRUE(Decode(TReportBuilder().Status(1u << F.Bit).Number(Number++)));
    EXPECT_EQ(Image.Status, 1u << F.Bit);
    // Only the flag whose bit is set may be true; &Other == &F picks it out by address.
    for (const TFlagView& Other : Flags) EXPECT_EQ(Image.*Other.Flag, &Other == &F) << Other.Name;
    ASSERT_TRUE(Decode(TReportBuilder().Status(0).Number(Number++)));
    // A zero status clears copied flags but leaves latched ones as they were.
    EXPECT_EQ(Image.*F.Flag, F.Latched);
  }
}

TEST_F(ReportDecodingTest, UndecodedBitsSetNoFlag) {
  // 0x1FF << 20 covers bits 20 to 28.
  const uint32_t Spare = (1u << 10) | (1u << 11) | (1u << 14) | (0x1FFu << 20);
  ASSERT_TRUE(Decode(TReportBuilder().Status(Spare)));
  EXPECT_EQ(Image.Status, Spare);
  for (const TFlagView& F : Flags) EXPECT_FALSE(Image.*F.Flag) << F.Name;
}

TEST_F(ReportDecodingTest, LatchedFlagsSurviveACopyOfOtherBits) {
  Image.MissedCenter_Cap = true;  // not yet handled
  Image.HaveSync = true;
  // Bytes 3 to 6 hold the status least significant first, so 01 00 00 80 is 0x80000001: bit 0 sets
  // SeenCenter_Mag and bit 31 sets GeneralError.
  ASSERT_TRUE(Decode(TReportBuilder().Byte(3, 0x01).Byte(4, 0).Byte(5, 0).Byte(6, 0x80)));
  EXPECT_TRUE(Image.SeenCenter_Mag);
  EXPECT_TRUE(Image.GeneralError);
  // Latched: a clear bit 3 does not clear it.
  EXPECT_TRUE(Image.MissedCenter_Cap);
  // Copied: a clear bit 9 clears it.
  EXPECT_FALSE(Image.HaveSync);
  EXPECT_FALSE(Image.BME280Error);
  EXPECT_EQ(Image.Status, 0x80000001u);
}

TEST_F(ReportDecodingTest, WrongLengthByteLeavesTheImageUntouched) {
  ASSERT_TRUE(Decode(TReportBuilder().Word(ReportOffset::ADC_North, 700).Status(0x100).Number(0)));
  // Any length byte other than 75 is refused, including 0 and 76.
  for (uint8_t Length : {0, 74, 76, 255}) {
    TReportBuilder Bad;
    Bad.Byte(0, Length).Word(ReportOffset::ADC_North, 999).Status(0xFFFFFFFF).Number(77);
    const TProcessImage Before = Image;
    EXPECT_FALSE(Decode(Bad)) << int(Length);
    EXPECT_EQ(Image.ADC_North, 700);
    EXPECT_EQ(Image.Status, 0x100u);
    // Set by status 0x100 of the first, accepted report and left unchanged by the refused ones.
    EXPECT_TRUE(Image.HalfSwing);
    EXPECT_FALSE(Image.GeneralError);
    EXPECT_EQ(Image.MessageNumber, Before.MessageNumber);
    EXPECT_EQ(Image.PrevMessageNumber, Before.PrevMessageNumber);
  }
  // A refused report writes nothing, not even a missed-message line for its number 77.
  EXPECT_TRUE(Memo.Lines().empty());
  EXPECT_TRUE(Events().empty());
}

TEST_F(ReportDecodingTest, MissedMessageRule) {
  // PrevMessageNumber starts at 0 and becomes number + 1 after every report. For 0, 255, 0, 1 the
  // only miss is at 255, where 1 was expected; after it, 0 is expected again.
  const struct {
    const char* What;
    std::vector<int> Numbers;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"in sequence from 0", {0, 1, 2}, {}},
      {"wrap from 255 to 0", {0, 255, 0, 1}, {"Missed Message nr= 255 prev=   1"}},
      {"first report numbered 7", {7, 8}, {"Missed Message nr=   7 prev=   0"}},
      {"same number twice", {0, 1, 1}, {"Missed Message nr=   1 prev=   2"}},
      {"gap of three", {0, 4, 5}, {"Missed Message nr=   4 prev=   1"}},
      {"wrap with gap", {0, 254, 1}, {"Missed Message nr= 254 prev=   1", "Missed Message nr=   1 prev= 255"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Image = TProcessImage();
    Memo.Clear();
    Logging.NewLogFileNames();  // same minute: the lines are appended behind a new header
    // Events from earlier cases stay in the file, so only those after EventsBefore are compared.
    const size_t EventsBefore = Events().size();
    for (int N : C.Numbers) ASSERT_TRUE(Decode(TReportBuilder().Number(static_cast<uint8_t>(N))));
    EXPECT_EQ(Memo.Lines(), C.Lines);
    const auto All = Events();
    EXPECT_EQ(std::vector<std::string>(All.begin() + static_cast<long>(EventsBefore), All.end()), C.Lines);
    // The expected next number is the last plus 1, wrapping from 255 to 0 through the uint8_t
    // cast.
    EXPECT_EQ(Image.PrevMessageNumber, static_cast<uint8_t>(C.Numbers.back() + 1));
  }
}

// With the event log unwritable the memo still gets the line, the whole report is decoded, and
// the error reaches the caller.
TEST_F(ReportDecodingTest, UnwritableEventLogStillDecodesAndTellsTheMemo) {
  // Without the log directory the event log cannot be written.
  fs::remove_all(Dir.Path() / "LogFiles");
  TReportBuilder R;
  R.Status(0x80000001).Word(ReportOffset::FirmwareVersion, 5).Number(9);
  R.CopyTo(Image.InMessage);
  // Despite the throw, every field below was decoded and the memo got its line.
  EXPECT_THROW(DecodeReport(Image, Logging, Memo), EInOutError);
  ASSERT_EQ(Memo.Lines().size(), 1u);
  EXPECT_EQ(Memo.Lines()[0], "Missed Message nr=   9 prev=   0");
  // Number 9 plus 1.
  EXPECT_EQ(Image.PrevMessageNumber, 10);
  EXPECT_EQ(Image.FirmwareBuildDate, 250005);
  EXPECT_TRUE(Image.SeenCenter_Mag);
  EXPECT_TRUE(Image.GeneralError);
}

// Random bytes behind a valid length byte: decoding never reads outside the report and keeps its
// invariants.
TEST_F(ReportDecodingTest, RandomReportsKeepTheInvariants) {
  // A fixed seed, so any failure repeats with the same bytes.
  std::mt19937 Random(20261216);
  std::uniform_int_distribution<int> Byte(0, 255);
  for (int K = 0; K < 20000; ++K) {
    for (auto& B : Image.InMessage) B = static_cast<uint8_t>(Byte(Random));
    // A valid length byte, so every report is decoded.
    Image.InMessage[0] = 75;
    Image.InMessage[70] = Image.PrevMessageNumber;  // keep the event log small
    // The status is assembled here on its own from bytes 3 to 6, least significant first.
    const uint32_t Status = static_cast<uint32_t>(Image.InMessage[3]) | (Image.InMessage[4] << 8) |
                            (Image.InMessage[5] << 16) | (static_cast<uint32_t>(Image.InMessage[6]) << 24);
    ASSERT_TRUE(DecodeReport(Image, Logging, Memo));
    ASSERT_EQ(Image.Status, Status);
    // These hold for any bytes: the build date follows the version, the version fits 16 bits, the
    // expected number is the current one plus 1 modulo 256, and the one-byte hygrometer value lies
    // in 0..255.
    ASSERT_EQ(Image.FirmwareBuildDate, Image.FirmwareVersionNumber + 250000);
    ASSERT_LE(Image.FirmwareVersionNumber, 65535);
    ASSERT_EQ(Image.PrevMessageNumber, static_cast<uint8_t>(Image.MessageNumber + 1));
    ASSERT_LE(Image.TPassCenter_Mag, 65535u);
    ASSERT_GE(Image.BME_Hygro, 0);
    ASSERT_LE(Image.BME_Hygro, 255);
  }
  // Every number matched PrevMessageNumber, so no line was written.
  EXPECT_TRUE(Memo.Lines().empty());
}

}  // namespace
