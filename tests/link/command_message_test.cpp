/*
 * Checks how TCommandMessage::PrepareOutMessage turns a TParameterSet into the 40-byte
 * little-endian OutMessage of a TProcessImage. The message holds a 32-bit command word of mode
 * bits and flags at offset 0, then the timing windows, the amplitude target, a drive window
 * derived from position and width, the currents, the frequency word and the dividers. The fixture
 * wires one parameter set, one process image and one TLogging together, so each test reads its
 * results straight from Image and from the set itself. PrepareOutMessage rewrites the set's
 * one-shot flags and previous-mode fields. Logging must have its path prepared and its file names
 * chosen in SetUp before any message is built, because mode changes are written to the event log.
 */
#include "link/command_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/parameter_table.h"
#include "support/temp_dir.h"

namespace {

// Only its length is used: each event-log line loses Stamp.size() + 2 characters in EventTexts.
const std::string Stamp = "25-11-02_14:05:09~123";

class CommandMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT stops the test if the log directory cannot be prepared under the temporary directory;
    // NewLogFileNames then picks the event log that EventTexts reads.
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
  }

  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(Image.OutMessage.begin(), Image.OutMessage.end()); }
  // Slice of the message bytes from Offset, Count bytes long; used for the command word (0, 4) and
  // the drive window (22, 4).
  std::vector<uint8_t> Bytes(int Offset, int Count) const {
    const std::vector<uint8_t> All = Bytes();
    return std::vector<uint8_t>(All.begin() + Offset, All.begin() + Offset + Count);
  }
  // Texts of the event log after its header line.
  std::vector<std::string> EventTexts() const {
    std::vector<std::string> Texts;
    // Each line starts with the time stamp and two more characters, so Stamp.size() + 2 characters
    // are dropped to leave the text.
    for (const std::string& Line : ReadLines(Logging.EventLogFileName)) Texts.push_back(Line.substr(Stamp.size() + 2));
    // The first line is the log's header, not an event.
    Texts.erase(Texts.begin());
    return Texts;
  }

  TTempDir Dir;
  // A fixed time, so the stamps written to the logs do not depend on when the test runs.
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  // Members are built in declaration order, so TimeStrings, Image and the text field exist before
  // Logging, and P, Image and Logging exist before Messages is given them.
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  TParameterSet P;
  TCommandMessage Messages{P, Image, Logging};
};

TEST_F(CommandMessageTest, EveryFieldAtItsOffsetLittleEndian) {
  // Each 16-bit value has distinct high and low bytes, so a swapped byte order or a shifted offset
  // shows in the expected bytes.
  P.TStartLookForCenter_Mag = 0x1122;
  P.TMissedCenter_Mag = 0x3344;
  P.TStartLookForCenter_Cap = 0x5566;
  P.TMissedCenter_Cap = 0x7788;
  P.TStartLookForRim1_Mag = 0x99AA;
  P.TMissedRim1_Mag = 0xBBCC;
  P.TStartLookForRim2_Mag = 0xDDEE;
  P.TMissedRim2_Mag = 0xFF01;
  P.SetPoint_Amplitude_Ticks = 0x0203;
  // Position 500 and width 101 give the window 450..550, because half of 101 rounds down to 50.
  P.Drive_Position = 500;
  P.Drive_Width = 101;
  P.Drive_MinimalCurrent = 0x0405;
  P.Drive_MaximalCurrent = 0x0607;
  P.DDS_FrequencyWord = 0x12345678;
  P.Divider_T5 = 0x0809;
  P.Divider_Final = 0x0A0B;
  // Values the message does not carry.
  P.SetPoint_Amplitude_mm = 0xEEEE;
  P.DDS_XtalFrequency = 0xEEEEEEEE;
  P.CompassScale = 0xEEEE;

  Messages.PrepareOutMessage();

  const std::vector<uint8_t> Expected = {0x00, 0x00, 0x00, 0x00,  // command word: no mode, flag or request
                                         0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77,  // centre windows
                                         0xAA, 0x99, 0xCC, 0xBB, 0xEE, 0xDD, 0x01, 0xFF,  // rim windows
                                         0x03, 0x02,                                      // amplitude target, ticks
                                         0xC2, 0x01, 0x26, 0x02,                          // drive window 450..550
                                         0x05, 0x04, 0x07, 0x06,                          // minimal, maximal current
                                         0x78, 0x56, 0x34, 0x12,                          // frequency word
                                         0x09, 0x08, 0x0B, 0x0A,                          // dividers T5 and final
                                         0x00, 0x00};                                     // reserved
  EXPECT_EQ(Bytes(), Expected);
  // 4 command bytes, 16 window bytes, 2 amplitude, 4 drive window, 4 current, 4 frequency, 4
  // divider and 2 reserved bytes make 40.
  EXPECT_EQ(Image.OutMessage.size(), 40u);
  EXPECT_EQ(Image.Command, 0u);
}

// One row per flag: its name for the trace, a pointer to the bool member, the command word that
// flag alone must produce, and whether PrepareOutMessage clears it after sending.
struct TBitCase {
  const char* Flag;
  bool TParameterSet::*Member;
  uint32_t Word;
  bool OneShot;
};

TEST_F(CommandMessageTest, EachFlagSetsItsBitAndOneShotsGoOutOnce) {
  const TBitCase Cases[] = {
      {"ClearDidResyncMyself", &TParameterSet::ClearDidResyncMyself, 0x00000004, true},
      {"ForceResync", &TParameterSet::ForceResync, 0x00000008, true},
      {"SendFrequencyWord", &TParameterSet::SendFrequencyWord, 0x00000800, true},
      {"InvertHalfSwing", &TParameterSet::InvertHalfSwing, 0x00000800, true},
      {"EnableDetectorCenterPass_Mag", &TParameterSet::EnableDetectorCenterPass_Mag, 0x00001000, false},
      {"EnableDetectorCenterPass_Cap", &TParameterSet::EnableDetectorCenterPass_Cap, 0x00002000, false},
      {"EnableDetectorRimPass_Mag", &TParameterSet::EnableDetectorRimPass_Mag, 0x00004000, false},
      {"ForceMaximalDriveCurrent", &TParameterSet::ForceMaximalDriveCurrent, 0x01000000, false},
      {"ForceMinimalDriveCurrent", &TParameterSet::ForceMinimalDriveCurrent, 0x02000000, false},
      {"EnableDrive", &TParameterSet::EnableDrive, 0x04000000, false},
      {"StoreInEEPROM", &TParameterSet::StoreInEEPROM, 0x10000000, true},
      {"ResetArduino", &TParameterSet::ResetArduino, 0x80000000, true},
  };
  for (const TBitCase& C : Cases) {
    SCOPED_TRACE(C.Flag);
    // A fresh set per case, so only this one flag is set and the word must equal its bit exactly.
    P = TParameterSet{};
    P.*C.Member = true;
    Messages.PrepareOutMessage();
    EXPECT_EQ(Image.Command, C.Word);
    EXPECT_EQ(Bytes(0, 4),
              (std::vector<uint8_t>{static_cast<uint8_t>(C.Word), static_cast<uint8_t>(C.Word >> 8),
                                    static_cast<uint8_t>(C.Word >> 16), static_cast<uint8_t>(C.Word >> 24)}));
    // The first message clears one-shot flags; the others stay set.
    EXPECT_EQ(P.*C.Member, !C.OneShot);
    Messages.PrepareOutMessage();
    // A second message shows that a cleared one-shot no longer reaches the word, while a
    // persistent flag still does.
    EXPECT_EQ(Image.Command, C.OneShot ? 0u : C.Word);
  }
}

TEST_F(CommandMessageTest, ModesAndSettingsInTheCommandWord) {
  P.Drive_SyncMode = Drive_SyncByCenter_Cap;
  P.RimSyncMode = RimSyncByCenter_Mag;
  P.AmplitudeControlMode = AmplitudeControlByCenter_Cap;
  P.EnableDrive = true;
  P.EnableDetectorCenterPass_Cap = true;
  Messages.PrepareOutMessage();
  // The three modes take two bits each, in bits 0-1, 4-5 and 8-9. Together with
  // EnableDetectorCenterPass_Cap (0x2000) and EnableDrive (0x04000000) they give 0x04002212, sent
  // as 12 22 00 04.
  EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x12, 0x22, 0x00, 0x04}));

  // Reset and store on top of the settings: byte 3 gains 90 hex, once.
  P.ResetArduino = true;
  P.StoreInEEPROM = true;
  Messages.PrepareOutMessage();
  // ResetArduino 0x80000000 plus StoreInEEPROM 0x10000000 add 0x90 to byte 3.
  EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x12, 0x22, 0x00, 0x94}));
  Messages.PrepareOutMessage();
  EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x12, 0x22, 0x00, 0x04}));

  // The frequency word and the half-swing inversion share bit 11: set once, both cleared.
  P.SendFrequencyWord = true;
  P.InvertHalfSwing = true;
  Messages.PrepareOutMessage();
  // 0x04002212 plus the shared 0x800 gives 0x04002A12; the bit appears once even with both flags
  // set.
  EXPECT_EQ(Image.Command, 0x04002A12u);
  EXPECT_FALSE(P.SendFrequencyWord);
  EXPECT_FALSE(P.InvertHalfSwing);
  Messages.PrepareOutMessage();
  EXPECT_EQ(Image.Command, 0x04002212u);

  // Every mode value in its two bits, all three at 3; nothing spills into bits 2, 6, 7 or 10.
  P = TParameterSet{};
  P.Drive_SyncMode = Drive_SyncByResonance;
  P.RimSyncMode = RimSyncByTBD;
  P.AmplitudeControlMode = AmplitudeControlByTBD;
  Messages.PrepareOutMessage();
  // Each mode at 3 fills its two bits: 0x3 | 0x30 | 0x300.
  EXPECT_EQ(Image.Command, 0x00000333u);
}

struct TWindowCase {
  uint16_t Position;
  uint16_t Width;
  uint16_t Start;
  uint16_t Stop;
};

TEST_F(CommandMessageTest, DriveWindowAroundThePositionHeldInside16Bits) {
  // Start is Position minus Width/2, held at 0, and Stop is Position plus Width/2, held at 65535.
  // For 10 and 100 the start would be -40 and becomes 0.
  const TWindowCase Cases[] = {
      {500, 101, 450, 550},         // half the width rounds down
      {650, 40, 630, 670},          // the defaults
      {0, 0, 0, 0},                 //
      {65000, 2000, 64000, 65535},  // the end is held at 65535 instead of wrapping to 464
      {65535, 1, 65535, 65535},     //
      {10, 100, 0, 60},             // a window starting before 0 starts at 0 instead of wrapping
  };
  for (const TWindowCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Position << " / " << C.Width);
    P.Drive_Position = C.Position;
    P.Drive_Width = C.Width;
    Messages.PrepareOutMessage();
    // Start and stop are the little-endian words at offsets 22 and 24.
    EXPECT_EQ(Bytes(22, 4), (std::vector<uint8_t>{static_cast<uint8_t>(C.Start), static_cast<uint8_t>(C.Start >> 8),
                                                  static_cast<uint8_t>(C.Stop), static_cast<uint8_t>(C.Stop >> 8)}));
  }
}

TEST_F(CommandMessageTest, ModeChangesAreAnnouncedOnceInTheEventLog) {
  Messages.PrepareOutMessage();  // all modes 0, as the previous ones start
  EXPECT_TRUE(EventTexts().empty());

  // This differs from its previous value 0, so the next message logs one line and copies the mode
  // into PrevDrive_SyncMode.
  P.Drive_SyncMode = Drive_SyncByResonance;
  Messages.PrepareOutMessage();
  EXPECT_EQ(EventTexts(), std::vector<std::string>{"Drive_SyncMode changed to: 3"});
  EXPECT_EQ(P.PrevDrive_SyncMode, Drive_SyncByResonance);

  Messages.PrepareOutMessage();  // unchanged: nothing more
  EXPECT_EQ(EventTexts().size(), 1u);

  P.Drive_SyncMode = Drive_SyncByCenter_Mag;
  P.RimSyncMode = RimSyncByCenter_Cap;
  P.AmplitudeControlMode = AmplitudeControlByCenter_Cap;
  // Three modes changed at once give one line each, in the order drive, rim, amplitude, after the
  // earlier line.
  Messages.PrepareOutMessage();
  EXPECT_EQ(EventTexts(),
            (std::vector<std::string>{"Drive_SyncMode changed to: 3", "Drive_SyncMode changed to: 1",
                                      "RimSyncMode changed to: 2", "AmplitudeControlModee changed to: 2"}));

  // Changed and changed back between two messages: not announced.
  P.RimSyncMode = RimSyncByNone;
  P.RimSyncMode = RimSyncByCenter_Cap;
  // Only the value at message time is compared with the previous one, so the round trip leaves
  // nothing to log.
  Messages.PrepareOutMessage();
  EXPECT_EQ(EventTexts().size(), 4u);
}

// The parameter table's "sent" column and the message agree: changing a sent value changes the
// message, changing any other leaves it alone.
TEST_F(CommandMessageTest, MessageCarriesExactlyTheValuesTheParameterTableMarksAsSent) {
  // For every table row, a message from a default set is compared with one from a default set
  // where only this row's value is changed.
  for (const TParameterDef& Row : ParameterTable()) {
    SCOPED_TRACE(Row.Name);
    P = TParameterSet{};
    Messages.PrepareOutMessage();
    const std::string Before = Image.OutMessage;
    // The set is reset again because PrepareOutMessage rewrote it, clearing one-shot flags and
    // recording the previous modes.
    P = TParameterSet{};
    if (Row.Width == TParamWidth::Real)
      SetRealValue(P, Row, 1.5);
    else
      SetIntegerValue(P, Row, Row.Width == TParamWidth::Bool || Row.Width == TParamWidth::Mode ? 1 : 300);
    // Matching the previous modes to the new ones keeps a Mode row from being announced in the
    // event log; only the message bytes are compared.
    P.PrevDrive_SyncMode = P.Drive_SyncMode;
    P.PrevRimSyncMode = P.RimSyncMode;
    P.PrevAmplitudeControlMode = P.AmplitudeControlMode;
    Messages.PrepareOutMessage();
    EXPECT_EQ(Image.OutMessage != Before, Row.Sent);
  }
}

}  // namespace
