/*
 * Tests how parameters move between the 27-line parameter file, the parameter set, the window's
 * fields and the logs. Covered paths are reading the file, falling back to defaults or a demo set,
 * checking values, writing the file back whole and listing every parameter in the event log. The
 * fixture builds a window, parameter set, logging, drive settings and handler over a temporary
 * directory and a fixed clock. It wires the window's change handlers so that checking a radio
 * button or checkbox updates the set as the console does. Helpers strip the stamp from log lines
 * so listings compare as text, and table-driven tests cover bad files, field range errors and the
 * check rules.
 */
#include "processing/parameter_handling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/console_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every log line is expected to start with this text, which matches the fixed clock built in the
// fixture; EventTexts and DataTexts cut exactly its length off each line, so the clock and this
// string must change together.
const std::string Stamp = "25-11-02_14:05:09~123";

// "Parameters.txt" as the defaults write it, with no mode ever chosen and both detectors off.
const std::vector<std::string> DefaultFileLines = {"0",        "650",
                                                   "40",       "800",
                                                   "200",      "FALSE",
                                                   "FALSE",    "40000",
                                                   "45000",    "14200",
                                                   "22000",    "0",
                                                   "8500",     "10000",
                                                   "30000",    "35000",
                                                   "0",        "230",
                                                   "150",      " 3.5000000000000000E+001",
                                                   "35",       " 1.0000000000000000E+003",
                                                   "25000000", "46500",
                                                   "20",       " 1.0000000000000001E-001",
                                                   "320"};

// End goes after every line, the last one included, so built text ends in a line break just as the
// written parameter file is expected to; passing a carriage return and line feed gives Windows
// line ends.
std::string Joined(const std::vector<std::string>& Lines, const char* End = "\n") {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + End;
  return Text;
}

// Binary mode writes the text unchanged, so the line ends chosen in Joined reach the file as given
// and the reader really meets carriage returns.
void WriteText(const fs::path& Path, const std::string& Text) {
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
}

class ParameterHandlingTest : public ::testing::Test {
 protected:
  // The logging path must be prepared before NewLogFileNames, and the parameter file name is built
  // from that prepared path, so the parameter file, the event log and the data log all land in
  // this test's temporary directory.
  void SetUp() override {
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
    P.ParameterFileName = Logging.LoggingPath + "Parameters.txt";
    // The window's own change handlers, as the console wires them.
    F.CbxEnableDetectorCenterPass_Mag.OnChange = [this] {
      // Keeps the detector flag in step with its checkbox, so a read that ticks the box sets the
      // flag too; several tests check both.
      P.EnableDetectorCenterPass_Mag = F.CbxEnableDetectorCenterPass_Mag.Checked();
    };
    F.CbxEnableDetectorCenterPass_Cap.OnChange = [this] {
      P.EnableDetectorCenterPass_Cap = F.CbxEnableDetectorCenterPass_Cap.Checked();
    };
    OnSelect(F.RBSyncCharron, [this] { P.Drive_SyncMode = Drive_SyncByCharronRing; });
    OnSelect(F.RBSyncCenter_Mag, [this] { P.Drive_SyncMode = Drive_SyncByCenter_Mag; });
    OnSelect(F.RBSyncCenter_Cap, [this] { P.Drive_SyncMode = Drive_SyncByCenter_Cap; });
    OnSelect(F.RBSyncResonance, [this] { P.Drive_SyncMode = Drive_SyncByResonance; });
    // Choosing no rim sync also turns the magnetic rim detector off, and either rim sync by centre
    // turns it on; tests check EnableDetectorRimPass_Mag through these handlers.
    OnSelect(F.RBRimSyncByNone, [this] {
      P.RimSyncMode = RimSyncByNone;
      P.EnableDetectorRimPass_Mag = false;
    });
    OnSelect(F.RBRimSyncByCenter_Mag, [this] {
      P.RimSyncMode = RimSyncByCenter_Mag;
      P.EnableDetectorRimPass_Mag = true;
    });
    OnSelect(F.RBRimSyncByCenter_Cap, [this] {
      P.RimSyncMode = RimSyncByCenter_Cap;
      P.EnableDetectorRimPass_Mag = true;
    });
    // The three amplitude buttons map one to one onto the amplitude control modes.
    OnSelect(F.RBUseNoAmplitudeControl, [this] { P.AmplitudeControlMode = AmplitudeControlByNone; });
    OnSelect(F.RBUseRimMagForAmplitudeControl, [this] { P.AmplitudeControlMode = AmplitudeControlByRim_Mag; });
    OnSelect(F.RBUseCenterCapForAmplitudeControl, [this] { P.AmplitudeControlMode = AmplitudeControlByCenter_Cap; });
  }

  // Action runs only if Button is checked when its handler fires, so a handler running for a
  // button that is being cleared does nothing. Button is captured by reference and must outlive
  // the handler; every button used here is a member of F, which lives as long as the fixture.
  static void OnSelect(TRadioButton& Button, std::function<void()> Action) {
    Button.OnChange = [&Button, Action] {
      if (Button.Checked()) Action();
    };
  }

  fs::path FilePath() const { return P.ParameterFileName; }

  // The texts of the event log after the stamp, the header line left out.
  std::vector<std::string> EventTexts() const {
    std::vector<std::string> Texts;
    for (const std::string& Line : ReadLines(Logging.EventLogFileName)) {
      // Stamp.size() + 2 covers the stamp plus the colon and blank that follow it in event lines.
      EXPECT_EQ(Line.substr(0, Stamp.size() + 2), Stamp + ": ");
      Texts.push_back(Line.substr(Stamp.size() + 2));
    }
    // The first line is the log's header; dropping it makes index 0 the first event, such as "Set
    // Default Parameters" on a first start.
    if (!Texts.empty()) Texts.erase(Texts.begin());
    return Texts;
  }

  std::vector<std::string> DataTexts() const {
    std::vector<std::string> Texts;
    // Data log lines carry the stamp without a colon, so only its length is cut.
    for (const std::string& Line : ReadLines(Logging.LogFileName)) Texts.push_back(Line.substr(Stamp.size()));
    return std::vector<std::string>(Texts.begin() + 2, Texts.end());  // after the header and the column titles
  }

  // Members are built in declaration order: the clock before the time strings, the window and
  // image before the logging, and the handler last, since each constructor takes references to
  // members above it; reordering them would hand a constructor an object not yet built.
  TTempDir Dir;
  // A fixed clock makes every stamp equal Stamp, so whole log lines can be compared as text.
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TFormMain F;
  TParameterSet P;
  TLogging Logging{TimeStrings, Image, F.TbxLogFileName};
  TDriveSettings Drive{P, F};
  TParameterHandling Handling{P, F, Drive, Logging, Image};
};

// Pairs a window field, as a pointer to member of TFormMain, with the text it must show;
// (F.*Field).Text reaches that field in any window object.
struct TFieldText {
  TTextField TFormMain::*Field;
  const char* Text;
};

// The texts each field shows after the defaults are set, padded as that field formats its value.
// The frequency word, output frequency and control period appear in fields but are not lines of
// the parameter file; the period matches 46500 × 20 / 465000.5139 = 1.99999779.
const TFieldText DefaultFields[] = {
    {&TFormMain::TbxDrive_Position, "  650"},
    {&TFormMain::TbxDrive_Width, "   40"},
    {&TFormMain::TbxDrive_MaximalCurrent, " 800"},
    {&TFormMain::TbxDrive_MinimalCurrent, " 200"},
    {&TFormMain::TbxTStartLookForCenter_Mag, "40000"},
    {&TFormMain::TbxTMissedCenter_Mag, "45000"},
    {&TFormMain::TbxTStartLookForCenter_Cap, "14200"},
    {&TFormMain::TbxTMissedCenter_Cap, "22000"},
    {&TFormMain::TbxTStartLookForRim1_Mag, " 8500"},
    {&TFormMain::TbxTMissedRim1_Mag, "10000"},
    {&TFormMain::TbxTStartLookForRim2_Mag, "30000"},
    {&TFormMain::TbxTMissedRim2_Mag, "35000"},
    {&TFormMain::TbxSetPoint_Amplitude_mm, " 230"},
    {&TFormMain::TbxRimCoilRadius_mm, " 150"},
    {&TFormMain::TbxCenterElectrodeRadius_mm, "35.00"},
    {&TFormMain::TbxTargetAmplitudeCenterWidth_Cap_ticks, "  35"},
    {&TFormMain::TbxCalibrateEllipseAxis_mm, "1000.00"},
    {&TFormMain::TbxDDS_XtalFrequency, "  25000000"},
    {&TFormMain::TbxDDS_FrequencyWord, "   4992905"},
    {&TFormMain::TbxDivider_T5, "46500"},
    {&TFormMain::TbxDivider_Final, "   20"},
    {&TFormMain::TbxPMSZeroAverageFactor, "0.10"},
    {&TFormMain::TbxCompassScale, "320"},
    {&TFormMain::TbxDDS_FrequencyOut, "465000.5139"},
    {&TFormMain::TbxControlPeriod, "1.9999977895"},
};

// With no file at the path, the handler reports it in the memo, sets the defaults, stores them as
// the 27-line file, asks for the frequency word to be sent but not stored in EEPROM, and checks
// the first button of each radio group.
TEST_F(ParameterHandlingTest, FirstStartWithoutFileSetsStoresAndListsTheDefaults) {
  Handling.ReadParametersOrSetDefaults();

  EXPECT_EQ(F.Memo.Lines(), (std::vector<std::string>{"", "Can't Read Parameter File", "Setting Defaults"}));
  for (const TFieldText& Field : DefaultFields) EXPECT_EQ((F.*Field.Field).Text, Field.Text);
  EXPECT_EQ(ReadFile(FilePath()), Joined(DefaultFileLines));
  EXPECT_EQ(P.DDS_FrequencyWord, 4992905u);
  EXPECT_TRUE(P.SendFrequencyWord);
  EXPECT_FALSE(P.StoreInEEPROM);
  EXPECT_TRUE(F.RBSyncCharron.Checked());
  EXPECT_TRUE(F.RBRimSyncByNone.Checked());
  EXPECT_TRUE(F.RBUseNoAmplitudeControl.Checked());

  const std::vector<std::string> Events = EventTexts();
  // 32 is one "Set Default Parameters" entry plus the 31-line listing; index 5 is Drive_Position
  // because the listing opens with "Changed Settings", two version lines and the drive sync mode,
  // and it ends in forty asterisks.
  ASSERT_EQ(Events.size(), 32u);
  EXPECT_EQ(Events[0], "Set Default Parameters");
  EXPECT_EQ(Events[1], "Changed Settings");
  EXPECT_EQ(Events[5], "Drive_Position:            650");
  EXPECT_EQ(Events[31], std::string(40, '*'));
}

// Each listed variable gets a value that shows its format: a 16-bit top value, the largest signed
// 32-bit crystal frequency, a frequency word above that range, and reals with more decimals than
// the listing keeps.
TEST_F(ParameterHandlingTest, ParameterListingByteForByte) {
  Image.FirmwareVersionNumber = 1234567;
  P.Drive_SyncMode = Drive_SyncByResonance;
  P.Drive_Position = 650;
  P.Drive_Width = 40;
  P.Drive_MaximalCurrent = 1023;
  P.Drive_MinimalCurrent = 7;
  P.EnableDetectorCenterPass_Mag = true;
  P.EnableDetectorCenterPass_Cap = false;
  P.TStartLookForCenter_Mag = 40000;
  P.TMissedCenter_Mag = 45000;
  P.TStartLookForCenter_Cap = 14200;
  P.TMissedCenter_Cap = 22000;
  P.RimSyncMode = RimSyncByCenter_Cap;
  P.TStartLookForRim1_Mag = 8500;
  P.TMissedRim1_Mag = 10000;
  P.TStartLookForRim2_Mag = 30000;
  P.TMissedRim2_Mag = 65535;
  P.AmplitudeControlMode = AmplitudeControlByRim_Mag;
  P.SetPoint_Amplitude_mm = 230;  // not listed: the line shows the target in ticks
  P.SetPoint_Amplitude_Ticks = 4523;
  P.RimCoilRadius_mm = 150;
  P.CenterElectrodeRadius_mm = 12.5;
  P.CenterTarget_Cap_Ticks = 35;
  P.CalibrateEllipseAxis_mm = 999.0;  // not listed
  P.DDS_XtalFrequency = 2147483647;
  P.DDS_FrequencyWord = 4000000000u;  // above the signed range: listed as the unsigned value
  P.Divider_T5 = 46500;
  P.Divider_Final = 20;
  // Listed with two decimals, 0.125 shows as 0.12.
  P.PMSZeroAverageFactor = 0.125;
  P.CompassScale = 320;

  Handling.WriteParametersToEventLog();

  // Integers are right-aligned to end at column 30, and the two reals with two decimals end three
  // columns further right. Modes appear as numbers: resonance sync is 3, rim sync by centre cap 2,
  // amplitude control by rim coil 1.
  const std::vector<std::string> Expected = {
      "Changed Settings",
      "Version GUI:      v 2025-11-02",
      "Version Firmware:       1234567",
      "DriveSyncMode:               3",
      "Drive_Position:            650",
      "Drive_Width:                40",
      "Drive_MaximalCurrent:     1023",
      "Drive_MinimalCurrent:        7",
      "En Det Center_Mag:           1",
      "En Det Center_Cap:           0",
      "TStartLookCenter_Mag:    40000",
      "TMissedCenter_Mag:       45000",
      "TStartLookCenter_Cap:    14200",
      "TMissedCenter_Cap:       22000",
      "RimSyncMode:                 2",
      "TStartLookRim1_Mag:       8500",
      "TMissedRim1_Mag:         10000",
      "TStartLookRim2_Mag:      30000",
      "TMissedRim2_Mag:         65535",
      "AmplitudeControlMode:        1",
      "SetPoint_Amplitude_mm:    4523",
      "RimCoilRadius_mm:          150",
      "CenterElectrodeRadius_mm:   12.50",
      "CenterTarget_Cap_ticks:     35",
      "DDS_XtalFrequency:  2147483647",
      "DDS_FrequencyWord:  4000000000",
      "Divider_T5:              46500",
      "Divider_Final:              20",
      "PMSZeroAveragefactor:        0.12",
      "CompassScale:              320",
      "****************************************",
  };
  EXPECT_EQ(EventTexts(), Expected);
}

// Stores the defaults, scrambles variables and fields, then checks that reading the file restores
// both the variables and the field texts.
TEST_F(ParameterHandlingTest, DefaultsFileReadsBackToTheSameValues) {
  Handling.ButtSetDefaultParametersClick();
  // A copy is kept so that the real 0.1 is compared with the double the defaults hold rather than
  // a literal; the file's 17-digit form must read back to that same double.
  const TParameterSet Defaults = P;

  // Scramble everything the file holds, then read it back.
  P.Drive_Position = 1;
  P.TMissedRim2_Mag = 2;
  P.CenterElectrodeRadius_mm = 3.0;
  P.CalibrateEllipseAxis_mm = 4.0;
  P.DDS_XtalFrequency = 5;
  P.Divider_Final = 6;
  P.PMSZeroAverageFactor = 7.0;
  P.CompassScale = 8;
  // Every field gets text that is no number, so each field text checked below must have been
  // written by the read.
  for (const TFieldText& Field : DefaultFields) (F.*Field.Field).Text = "x";

  ASSERT_TRUE(Handling.ReadParametersFromFile());
  EXPECT_EQ(P.Drive_Position, 650);
  EXPECT_EQ(P.TMissedRim2_Mag, 35000);
  EXPECT_EQ(P.CenterElectrodeRadius_mm, 35.0);
  EXPECT_EQ(P.CalibrateEllipseAxis_mm, 1000.0);
  EXPECT_EQ(P.DDS_XtalFrequency, 25000000u);
  EXPECT_EQ(P.Divider_Final, 20);
  EXPECT_EQ(P.PMSZeroAverageFactor, Defaults.PMSZeroAverageFactor);
  EXPECT_EQ(P.CompassScale, 320);
  for (const TFieldText& Field : DefaultFields) EXPECT_EQ((F.*Field.Field).Text, Field.Text);
  // Neither the defaults button nor a good read adds memo lines beyond the empty first one.
  EXPECT_EQ(F.Memo.Lines(), std::vector<std::string>{""});
  // The read is listed in the event log too.
  const std::vector<std::string> Events = EventTexts();
  // 32 entries from the defaults button and 31 from the read, whose listing has no entry of its
  // own before "Changed Settings".
  ASSERT_EQ(Events.size(), 32u + 31u);
  EXPECT_EQ(Events[32], "Changed Settings");
}

// A file with every mode and flag set, written the way the console writes it.
const std::vector<std::string> ChosenFileLines = {"3",          "500",
                                                  "101",        "1000",
                                                  "100",        "TRUE",
                                                  "FALSE",      "41000",
                                                  "46000",      "15000",
                                                  "23000",      "2",
                                                  "8000",       "9000",
                                                  "31000",      "36000",
                                                  "1",          "200",
                                                  "100",        " 3.5500000000000000E+001",
                                                  "36",         "-1.2500000000000000E+001",
                                                  "2147483647", "0",
                                                  "65535",      " 5.0000000000000000E-001",
                                                  "200"};

// Reads a file with non-default values on every line, checks the raw mode, the mode variables,
// radio buttons, checkboxes, values and field texts, then checks that writing gives the same 27
// lines back.
TEST_F(ParameterHandlingTest, FileReachesVariablesFieldsModesAndFlagsAndWritesBackTheSame) {
  // A 28th line is appended; the read takes only 27 lines, and the file written back later holds
  // none of it.
  WriteText(FilePath(), Joined(ChosenFileLines) + "lines after the 27th are ignored\n");
  ASSERT_TRUE(Handling.ReadParametersFromFile());

  // TempDrive_SyncMode keeps the number as read, while Drive_SyncMode holds the mode that number
  // selects.
  EXPECT_EQ(P.TempDrive_SyncMode, 3);
  EXPECT_EQ(P.Drive_SyncMode, Drive_SyncByResonance);
  EXPECT_TRUE(F.RBSyncResonance.Checked());
  EXPECT_EQ(P.RimSyncMode, RimSyncByCenter_Cap);
  EXPECT_TRUE(F.RBRimSyncByCenter_Cap.Checked());
  EXPECT_TRUE(P.EnableDetectorRimPass_Mag);
  EXPECT_EQ(P.AmplitudeControlMode, AmplitudeControlByRim_Mag);
  EXPECT_TRUE(F.RBUseRimMagForAmplitudeControl.Checked());
  EXPECT_TRUE(F.CbxEnableDetectorCenterPass_Mag.Checked());
  EXPECT_TRUE(P.EnableDetectorCenterPass_Mag);
  EXPECT_FALSE(P.EnableDetectorCenterPass_Cap);

  EXPECT_EQ(P.Drive_Position, 500);
  EXPECT_EQ(P.Drive_Width, 101);
  EXPECT_EQ(P.TMissedRim2_Mag, 36000);
  EXPECT_EQ(P.CenterElectrodeRadius_mm, 35.5);
  // A negative real is accepted for the ellipse axis; the real format writes a blank where a minus
  // would go, as the positive lines show.
  EXPECT_EQ(P.CalibrateEllipseAxis_mm, -12.5);
  EXPECT_EQ(P.DDS_XtalFrequency, 2147483647u);
  // The 16-bit extremes 0 and 65535 are taken as they are.
  EXPECT_EQ(P.Divider_T5, 0);
  EXPECT_EQ(P.Divider_Final, 65535);
  EXPECT_EQ(P.PMSZeroAverageFactor, 0.5);
  EXPECT_EQ(P.CompassScale, 200);
  // Reals show in their fields with two decimals, so 35.5 becomes "35.50".
  EXPECT_EQ(F.TbxCenterElectrodeRadius_mm.Text, "35.50");
  EXPECT_EQ(F.TbxCalibrateEllipseAxis_mm.Text, " -12.50");
  EXPECT_EQ(F.TbxPMSZeroAverageFactor.Text, "0.50");
  // Rim amplitude control: asin(100 / 200) gives a third of a quarter period.
  EXPECT_EQ(P.SetPoint_Amplitude_Ticks, 3333);
  // The frequency word is not in the file: 0 until "Defaults" or a spinner step.
  EXPECT_EQ(P.DDS_FrequencyWord, 0u);
  EXPECT_EQ(F.TbxControlPeriod.Text, "         nan");  // 0 / 0 through divider T5 0
  EXPECT_FALSE(P.SendFrequencyWord);                   // the controller is never asked to take over word 0

  // Writing from this state must reproduce the file exactly, the real lines included, so read and
  // write agree on every format.
  Handling.WriteParametersToFile();
  EXPECT_EQ(ReadFile(FilePath()), Joined(ChosenFileLines));

  // The file stores what the fields show: a real with more decimals than its field is cut back.
  P.CalibrateEllipseAxis_mm = -0.012345;
  // -0.012345 shows as -0.01 in a two-decimal field, and the write takes that, giving
  // -1.0000000000000000E-002 on the ellipse axis line.
  Handling.WriteParametersToTextBoxes();
  Handling.WriteParametersToFile();
  EXPECT_EQ(ReadLines(FilePath())[21], "-1.0000000000000000E-002");
}

// The file read tolerates blanks and tabs around numbers and carriage-return line ends, and
// accepts a plain integer or an exponent form in a real line.
TEST_F(ParameterHandlingTest, FileWithBlanksAroundNumbersAndCarriageReturnsIsRead) {
  std::vector<std::string> Lines = DefaultFileLines;
  Lines[1] = "   650";
  Lines[2] = "\t40 ";
  Lines[5] = "TRUE";
  Lines[19] = "35";
  Lines[21] = "1e3";
  WriteText(FilePath(), Joined(Lines, "\r\n"));
  ASSERT_TRUE(Handling.ReadParametersFromFile());
  EXPECT_EQ(P.Drive_Position, 650);
  EXPECT_EQ(P.Drive_Width, 40);
  EXPECT_TRUE(P.EnableDetectorCenterPass_Mag);
  EXPECT_EQ(P.CenterElectrodeRadius_mm, 35.0);
  EXPECT_EQ(P.CalibrateEllipseAxis_mm, 1000.0);
}

// Detector lines are compared as exact text: only "TRUE" turns a detector on, with no trimming or
// case folding, and anything else, a blank line or "1" included, turns it off without failing the
// read.
TEST_F(ParameterHandlingTest, OnlyExactlyTRUEEnablesADetector) {
  const struct {
    const char* Line;
    bool Enabled;
  } Cases[] = {{"TRUE", true},  {"true", false},  {"TRUE ", false}, {" TRUE", false},
               {"True", false}, {"FALSE", false}, {"", false},      {"1", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("\"") + C.Line + "\"");
    // Each box starts in the opposite state, so the expectations prove the read set it rather than
    // left it alone.
    F.CbxEnableDetectorCenterPass_Mag.SetChecked(!C.Enabled);
    F.CbxEnableDetectorCenterPass_Cap.SetChecked(!C.Enabled);
    std::vector<std::string> Lines = DefaultFileLines;
    Lines[5] = C.Line;
    Lines[6] = C.Line;
    WriteText(FilePath(), Joined(Lines));
    ASSERT_TRUE(Handling.ReadParametersFromFile());
    EXPECT_EQ(P.EnableDetectorCenterPass_Mag, C.Enabled);
    EXPECT_EQ(P.EnableDetectorCenterPass_Cap, C.Enabled);
    EXPECT_EQ(F.CbxEnableDetectorCenterPass_Mag.Checked(), C.Enabled);
  }
}

// One bad parameter file: either one line replaced by Text or the file cut to its first Keep
// lines, plus the memo message the read must give for it.
struct TBadFileCase {
  const char* What;
  int Line;          // 1-based line to replace, 0 to cut the file after Keep lines
  const char* Text;  // the replacement
  size_t Keep;
  const char* Memo;
};

// A file that cannot be used is copied byte for byte to the same name with ".bad" appended; the
// defaults then replace it, and the memo gives the reason before the usual two lines.
TEST_F(ParameterHandlingTest, UnusableFileIsKeptAsBadAndTheDefaultsTakeOver) {
  // Messages name the 1-based file line and its parameter. The 64-bit case is expected to show
  // 9223372036854775807, the largest signed 64-bit value, instead of the digits given. Integer
  // lines refuse both a decimal point and a decimal comma, and every mode line allows only 0 to 3.
  const TBadFileCase Cases[] = {
      {"empty", 0, "", 0, "Parameter File line 1 (Drive_SyncMode) is missing"},
      {"26 lines", 0, "", 26, "Parameter File line 27 (CompassScale) is missing"},
      {"letters", 2, "abc", 0, "Parameter File line 2 (Drive_Position) is not a number: \"abc\""},
      {"blank line", 9, "", 0, "Parameter File line 9 (TMissedCenter_Mag) is not a number: \"\""},
      {"decimal comma", 20, "3,5", 0, "Parameter File line 20 (CenterElectrodeRadius_mm) is not a number: \"3,5\""},
      {"real for an integer", 24, "46500.0", 0, "Parameter File line 24 (Divider_T5) is not a number: \"46500.0\""},
      {"above 16 bits", 2, "70000", 0, "Parameter File line 2 (Drive_Position) 70000 does not fit 0..65535"},
      {"negative", 3, "-1", 0, "Parameter File line 3 (Drive_Width) -1 does not fit 0..65535"},
      {"crystal above 31 bits", 23, "2147483648", 0,
       "Parameter File line 23 (DDS_XtalFrequency) 2147483648 does not fit 0..2147483647"},
      {"beyond 64 bits", 27, "99999999999999999999999", 0,
       "Parameter File line 27 (CompassScale) 9223372036854775807 does not fit 0..65535"},
      {"real beyond a double", 22, "1e999", 0,
       "Parameter File line 22 (CalibrateEllipseAxis_mm) does not fit a real: \"1e999\""},
      {"drive sync mode 4", 1, "4", 0, "Parameter File line 1 (Drive_SyncMode) 4 is not a mode 0..3"},
      {"rim sync mode -1", 12, "-1", 0, "Parameter File line 12 (RimSyncMode) -1 is not a mode 0..3"},
      {"amplitude mode 7", 17, "7", 0, "Parameter File line 17 (AmplitudeControlMode) 7 is not a mode 0..3"},
  };
  for (const TBadFileCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case builds its own directory, window, set, logging and handler so nothing read in one
    // case carries into the next; only the image and time strings are shared from the fixture.
    TTempDir CaseDir;
    TFormMain Form;
    TParameterSet Params;
    TLogging CaseLogging{TimeStrings, Image, Form.TbxLogFileName};
    ASSERT_TRUE(CaseLogging.PrepareLoggingPath(CaseDir.Str()));
    CaseLogging.NewLogFileNames();
    Params.ParameterFileName = CaseLogging.LoggingPath + "Parameters.txt";
    TDriveSettings CaseDrive{Params, Form};
    TParameterHandling CaseHandling{Params, Form, CaseDrive, CaseLogging, Image};

    // Values that must not be taken over from the bad file.
    std::vector<std::string> Lines = DefaultFileLines;
    // Valid values that differ from the defaults: if the read kept any line ahead of the bad one,
    // these would show in the checks below.
    Lines[0] = "3";
    Lines[1] = "123";
    if (C.Line > 0)
      Lines[static_cast<size_t>(C.Line - 1)] = C.Text;
    else
      Lines.resize(C.Keep);
    const std::string BadFile = Joined(Lines);
    WriteText(Params.ParameterFileName, BadFile);

    CaseHandling.ReadParametersOrSetDefaults();

    EXPECT_EQ(Form.Memo.Lines(),
              (std::vector<std::string>{"", C.Memo, "Can't Read Parameter File", "Setting Defaults"}));
    EXPECT_EQ(ReadFile(Params.ParameterFileName + ".bad"), BadFile);
    EXPECT_EQ(ReadFile(Params.ParameterFileName), Joined(DefaultFileLines));
    // Nothing from the bad file survives, not even the valid lines before the bad one: the raw and
    // chosen modes are back to 0 and the defaults, and Drive_Position is 650, not 123.
    EXPECT_EQ(Params.TempDrive_SyncMode, 0);
    EXPECT_EQ(Params.Drive_SyncMode, Drive_SyncByCharronRing);
    EXPECT_EQ(Params.RimSyncMode, RimSyncByNone);
    EXPECT_EQ(Params.AmplitudeControlMode, AmplitudeControlByNone);
    EXPECT_EQ(Params.Drive_Position, 650);
  }
}

// A change to the passing base values, whether CheckParameters must then pass, the memo lines it
// must write in order, and Drive_Width after the check.
struct TCheckCase {
  const char* What;
  void (*Change)(TParameterSet&);
  bool Passes;
  std::vector<std::string> Memo;
  uint16_t WidthAfter;
};

// CheckParameters tests four rules in a fixed order and writes one memo line per broken rule: the
// magnetic centre miss after its start, the capacitive centre likewise, maximal current above
// minimal, and half the drive width below the position. The last case shows it keeps going after a
// failure, and every case that breaks the drive rule expects Drive_Width to be 0 afterwards.
TEST_F(ParameterHandlingTest, CheckParametersRulesAndMessages) {
  const TCheckCase Cases[] = {
      {"defaults pass", [](TParameterSet&) {}, true, {}, 40},
      {"drive 40 / 80: half the width is not below the position",
       [](TParameterSet& S) {
         // Half of 80 is 40, equal to the position, so the strict compare fails; 41 passes.
         S.Drive_Position = 40;
         S.Drive_Width = 80;
       },
       false,
       {"Drive Mid / Width"},
       0},
      {"drive 41 / 80 passes",
       [](TParameterSet& S) {
         S.Drive_Position = 41;
         S.Drive_Width = 80;
       },
       true,
       {},
       80},
      {"drive 1 / 1: half a tick below passes",
       [](TParameterSet& S) {
         // A half of 0.5 against a position of 1 passes, while 0 against 0 fails.
         S.Drive_Position = 1;
         S.Drive_Width = 1;
       },
       true,
       {},
       1},
      {"drive 0 / 0 fails",
       [](TParameterSet& S) {
         S.Drive_Position = 0;
         S.Drive_Width = 0;
       },
       false,
       {"Drive Mid / Width"},
       0},
      {"equal currents",
       [](TParameterSet& S) {
         S.Drive_MaximalCurrent = 500;
         S.Drive_MinimalCurrent = 500;
       },
       false,
       {"Min / Max Current"},
       40},
      {"missed magnetic centre equal to start",
       [](TParameterSet& S) { S.TMissedCenter_Mag = S.TStartLookForCenter_Mag; },
       false,
       {"Missed, Look Center_Mag"},
       40},
      {"missed capacitive centre before start",
       [](TParameterSet& S) { S.TMissedCenter_Cap = S.TStartLookForCenter_Cap - 1; },
       false,
       {"Missed, Look Center Cap"},
       40},
      {"rim times are not tested",
       [](TParameterSet& S) {
         // The rim times are not part of the check, so misses of 0 still pass.
         S.TMissedRim1_Mag = 0;
         S.TMissedRim2_Mag = 0;
       },
       true,
       {},
       40},
      {"all four, in rule order",
       [](TParameterSet& S) {
         // Breaks every rule at once; half of 65535 is far above a position of 10.
         S.TMissedCenter_Mag = 0;
         S.TMissedCenter_Cap = 0;
         S.Drive_MaximalCurrent = 0;
         S.Drive_Position = 10;
         S.Drive_Width = 65535;
       },
       false,
       {"Missed, Look Center_Mag", "Missed, Look Center Cap", "Min / Max Current", "Drive Mid / Width"},
       0},
  };
  for (const TCheckCase& C : Cases) {
    SCOPED_TRACE(C.What);
    F.Memo.Clear();
    // Resets to a blank set and fills in the fields the rules look at with passing values, so each
    // case changes only what it names.
    P = TParameterSet{};
    P.Drive_Position = 650;
    P.Drive_Width = 40;
    P.Drive_MaximalCurrent = 800;
    P.Drive_MinimalCurrent = 200;
    P.TStartLookForCenter_Mag = 40000;
    P.TMissedCenter_Mag = 45000;
    P.TStartLookForCenter_Cap = 14200;
    P.TMissedCenter_Cap = 22000;
    C.Change(P);
    EXPECT_EQ(Handling.CheckParameters(), C.Passes);
    EXPECT_EQ(F.Memo.Lines(), C.Memo);
    EXPECT_EQ(P.Drive_Width, C.WidthAfter);
  }
}

// A refused change turns the button caption red and leaves the file, event log, data log and
// EEPROM flag as they were, while the read values stay. A valid change turns it black, writes the
// file, sets StoreInEEPROM, adds one data log entry and a 31-line listing.
TEST_F(ParameterHandlingTest, ChangeParmsRefusedTurnsTheCaptionRedAndStoresNothing) {
  Handling.ButtSetDefaultParametersClick();
  const std::string FileBefore = ReadFile(FilePath());
  // Counted now so the check after the refused click shows it listed nothing.
  const size_t EventsBefore = EventTexts().size();
  P.StoreInEEPROM = false;

  F.TbxDrive_MaximalCurrent.Text = "300";
  F.TbxDrive_MinimalCurrent.Text = "300";
  Handling.ButtChangeParametersClick();

  EXPECT_EQ(F.ButtChangeParameters.FontColor, clRed);
  EXPECT_EQ(F.Memo.Lines().back(), "Min / Max Current");
  EXPECT_EQ(ReadFile(FilePath()), FileBefore);
  EXPECT_EQ(EventTexts().size(), EventsBefore);
  EXPECT_TRUE(DataTexts().empty());
  EXPECT_FALSE(P.StoreInEEPROM);
  // The refused values stay in the variables and fields.
  EXPECT_EQ(P.Drive_MaximalCurrent, 300);
  EXPECT_EQ(P.Drive_MinimalCurrent, 300);

  F.TbxDrive_MaximalCurrent.Text = "301";
  Handling.ButtChangeParametersClick();
  EXPECT_EQ(F.ButtChangeParameters.FontColor, clBlack);
  std::vector<std::string> Expected = DefaultFileLines;
  // Maximal current is file index 3 and minimal current index 4.
  Expected[3] = "301";
  Expected[4] = "300";
  EXPECT_EQ(ReadFile(FilePath()), Joined(Expected));
  EXPECT_TRUE(P.StoreInEEPROM);
  EXPECT_EQ(DataTexts(), std::vector<std::string>{"** Changed Parameters"});
  const std::vector<std::string> Events = EventTexts();
  ASSERT_EQ(Events.size(), EventsBefore + 31);
  EXPECT_EQ(Events[EventsBefore], "Changed Settings");
  EXPECT_EQ(Events[EventsBefore + 6], "Drive_MaximalCurrent:      301");
}

struct TRangeCase {
  const char* What;
  TTextField TFormMain::*Field;
  const char* Text;
};

// Reading the fields stops with an ERangeError at the first number that doesn't fit: the fields
// before it are already taken, those after it keep their old values, and no file is written.
TEST_F(ParameterHandlingTest, NumberThatDoesNotFitStopsTheReadingAtItsField) {
  const TRangeCase Cases[] = {
      {"width above 16 bits", &TFormMain::TbxDrive_Width, "70000"},
      {"negative width", &TFormMain::TbxDrive_Width, "-1"},
      {"width beyond 32 bits", &TFormMain::TbxDrive_Width, "4294967296"},
  };
  for (const TRangeCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case restarts from the defaults so the previous case's partial read carries over
    // nothing.
    Handling.ButtSetDefaultParametersClick();
    const std::string FileBefore = ReadFile(FilePath());
    F.TbxDrive_Position.Text = "500";  // before the bad field: taken over
    F.*C.Field = TTextField{C.Text, false};
    F.TbxDrive_MaximalCurrent.Text = "900";  // after it: left alone
    EXPECT_THROW(Handling.ButtChangeParametersClick(), ERangeError);
    EXPECT_EQ(P.Drive_Position, 500);
    EXPECT_EQ(P.Drive_Width, 40);
    EXPECT_EQ(P.Drive_MaximalCurrent, 800);
    EXPECT_EQ(ReadFile(FilePath()), FileBefore);
  }
  // The crystal frequency takes the whole signed 32-bit range, and no more.
  F.TbxDrive_Width.Text = "40";
  F.TbxDDS_XtalFrequency.Text = "2147483647";
  EXPECT_NO_THROW(Handling.ReadParametersFromTextBoxes());
  EXPECT_EQ(P.DDS_XtalFrequency, 2147483647u);
  F.TbxDDS_XtalFrequency.Text = "2147483648";
  EXPECT_THROW(Handling.ReadParametersFromTextBoxes(), ERangeError);
  // Text that is not a number reads as 0 and goes on to the check.
  F.TbxDDS_XtalFrequency.Text = "25000000";
  // Unlike the file read, the field read does not accept a trailing blank: the width reads as 0,
  // with no exception.
  F.TbxDrive_Width.Text = "40 ";
  EXPECT_NO_THROW(Handling.ReadParametersFromTextBoxes());
  EXPECT_EQ(P.Drive_Width, 0);
}

// After a file sets rim sync by centre cap, the defaults button restores that mode rather than no
// rim sync, even when the operator chose none in between, and writes 2 to the rim sync line.
TEST_F(ParameterHandlingTest, DefaultsAfterAFileWithRimSyncByCenterCapKeepThatMode) {
  std::vector<std::string> Lines = DefaultFileLines;
  Lines[11] = "2";
  WriteText(FilePath(), Joined(Lines));
  ASSERT_TRUE(Handling.ReadParametersFromFile());
  ASSERT_TRUE(F.RBRimSyncByCenter_Cap.Checked());

  // SetChecked runs the fixture's handler, which sets RimSyncMode.
  F.RBRimSyncByNone.SetChecked(true);  // the operator switches rim sync off
  ASSERT_EQ(P.RimSyncMode, RimSyncByNone);

  Handling.ButtSetDefaultParametersClick();
  EXPECT_TRUE(F.RBRimSyncByCenter_Cap.Checked());
  EXPECT_FALSE(F.RBRimSyncByNone.Checked());
  EXPECT_EQ(P.RimSyncMode, RimSyncByCenter_Cap);
  EXPECT_TRUE(P.EnableDetectorRimPass_Mag);
  EXPECT_EQ(ReadLines(FilePath())[11], "2");
}

// Writing replaces the file whole: a reader opened before the write still sees the old content
// complete, and no name starting with "Parameters.txt." remains beside the file afterwards.
TEST_F(ParameterHandlingTest, FileIsReplacedWholeNeverRewrittenInPlace) {
  Handling.ButtSetDefaultParametersClick();
  const std::string Old = ReadFile(FilePath());
  // Opened before the write; the test expects it to read the old content in full after the new
  // file is in place.
  std::ifstream Reader(FilePath(), std::ios::binary);  // a reader that opened the old file

  F.TbxDrive_Position.Text = "700";
  Handling.WriteParametersToFile();

  std::stringstream Seen;
  Seen << Reader.rdbuf();
  EXPECT_EQ(Seen.str(), Old);  // the old file, whole
  std::vector<std::string> Expected = DefaultFileLines;
  Expected[1] = "700";
  EXPECT_EQ(ReadFile(FilePath()), Joined(Expected));
  // Any temporary left by the write would carry the file name plus a dot and suffix; none may
  // remain.
  for (const auto& Entry : fs::directory_iterator(FilePath().parent_path()))
    EXPECT_EQ(Entry.path().string().find("Parameters.txt."), std::string::npos) << Entry.path();
}

// A failed write throws EInOutError, leaves whatever was at the path, and leaves no temporary
// beside it; a missing directory is not created.
TEST_F(ParameterHandlingTest, FailedWriteRaisesAndLeavesNoTemporaryFile) {
  Handling.ButtSetDefaultParametersClick();
  // A directory in the file's place cannot be replaced.
  fs::remove(FilePath());
  fs::create_directory(FilePath());
  EXPECT_THROW(Handling.WriteParametersToFile(), EInOutError);
  EXPECT_TRUE(fs::is_directory(FilePath()));
  for (const auto& Entry : fs::directory_iterator(FilePath().parent_path()))
    EXPECT_EQ(Entry.path().filename().string().find("Parameters.txt."), std::string::npos) << Entry.path();

  // Dir.Str() is joined by plain concatenation, so it must end in a separator for this path to lie
  // inside the test directory.
  P.ParameterFileName = Dir.Str() + "missing/Parameters.txt";
  EXPECT_THROW(Handling.WriteParametersToFile(), EInOutError);
  EXPECT_FALSE(fs::exists(Dir.Path() / "missing"));
}

// With amplitude control by the capacitive centre, a change computes the target in ticks from the
// centre electrode radius, 40.4 giving 40, shows it in the target field, and the file stores that
// field as CenterTarget_Cap_Ticks.
TEST_F(ParameterHandlingTest, CenterTargetFieldTakesTheComputedTargetInCenterCapMode) {
  Handling.ButtSetDefaultParametersClick();
  // Checking the button sets AmplitudeControlMode through the fixture's handler before the change
  // reads the fields.
  F.RBUseCenterCapForAmplitudeControl.SetChecked(true);
  F.TbxCenterElectrodeRadius_mm.Text = "40.4";
  Handling.ButtChangeParametersClick();
  EXPECT_EQ(P.SetPoint_Amplitude_Ticks, 40);
  EXPECT_EQ(F.TbxTargetAmplitudeCenterWidth_Cap_ticks.Text, "   40");
  EXPECT_EQ(ReadLines(FilePath())[20], "40");  // the file took the field as CenterTarget_Cap_Ticks
  EXPECT_EQ(P.CenterTarget_Cap_Ticks, 40);
}

}  // namespace

// Demo text is used only when no file exists. A usable demo is stored as the file with "Demo
// Parameters used" in the memo; a short one is rejected with its missing line named, and the
// defaults are stored instead. The frequency word is no file line, so it keeps the default value
// in both cases.
TEST_F(ParameterHandlingTest, DemoSetIsTheDefaultsWithItsLinesStoredAndListed) {
  // A demo set: the defaults' lines with the drive on the magnetic centre pass, both detectors
  // on, rim sync and amplitude control by the rim coil, and a compass scale of its own.
  std::vector<std::string> Demo = DefaultFileLines;
  // Drive sync 1 is the magnetic centre, rim sync 1 and amplitude mode 1 use the rim coil, and
  // both detector lines read TRUE, as the checks after the loop show.
  Demo[0] = "1";
  Demo[5] = Demo[6] = "TRUE";
  Demo[11] = "1";
  Demo[16] = "1";
  Demo[26] = "640";
  struct TCase {
    const char* What;
    std::string Text;
    std::vector<std::string> Memo;
    std::string File;
  };
  const TCase Cases[] = {
      {"usable", Joined(Demo), {"", "Demo Parameters used"}, Joined(Demo)},
      {"one line short: the defaults stand in",
       Joined(std::vector<std::string>(Demo.begin(), Demo.end() - 1)),
       {"", "Demo Parameters line 27 (CompassScale) is missing", "Setting Defaults"},
       Joined(DefaultFileLines)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts with no file, an empty-line memo, a blank set and both boxes off, so every
    // effect seen comes from the demo.
    fs::remove(FilePath());
    F.Memo.Clear();
    F.Memo.Add("");
    P = TParameterSet{};
    P.ParameterFileName = Logging.LoggingPath + "Parameters.txt";
    F.CbxEnableDetectorCenterPass_Mag.SetChecked(false);
    F.CbxEnableDetectorCenterPass_Cap.SetChecked(false);

    Handling.ReadParametersOrSetDemo(C.Text);
    EXPECT_EQ(F.Memo.Lines(), C.Memo);
    EXPECT_EQ(ReadFile(FilePath()), C.File);
    // The frequency word is no line of the file: the demo keeps the default one.
    EXPECT_EQ(P.DDS_FrequencyWord, 4992905u);
    EXPECT_TRUE(P.SendFrequencyWord);
  }
  // The usable set in use: modes, detectors, target and the listing after its line.
  P.DDS_FrequencyWord = 0;
  // The file from the last case is present, so the demo text is ignored and the file is read; the
  // word staying 0 shows that neither defaults nor demo were set.
  Handling.ReadParametersOrSetDemo(Joined(Demo));  // the file is there now: read, not set
  EXPECT_EQ(P.DDS_FrequencyWord, 0u);
  fs::remove(FilePath());
  Handling.ReadParametersOrSetDemo(Joined(Demo));
  EXPECT_EQ(P.Drive_SyncMode, Drive_SyncByCenter_Mag);
  EXPECT_EQ(P.RimSyncMode, RimSyncByCenter_Mag);
  EXPECT_TRUE(P.EnableDetectorRimPass_Mag);
  EXPECT_TRUE(P.EnableDetectorCenterPass_Mag);
  EXPECT_TRUE(P.EnableDetectorCenterPass_Cap);
  EXPECT_EQ(P.AmplitudeControlMode, AmplitudeControlByRim_Mag);
  EXPECT_EQ(P.SetPoint_Amplitude_Ticks, 4523);
  EXPECT_EQ(F.TbxCompassScale.Text, "640");
  const std::vector<std::string> Events = EventTexts();
  // Searching from the end finds the last demo entry; a reverse iterator minus one steps forward
  // in the log, so *(Demo_ - 1) is the entry right after it.
  const auto Demo_ = std::find(Events.rbegin(), Events.rend(), "Set Demo Parameters");
  ASSERT_NE(Demo_, Events.rend());
  // At least 31 entries must follow, room for the whole listing.
  ASSERT_GE(Demo_ - Events.rbegin(), 31);
  EXPECT_EQ(*(Demo_ - 1), "Changed Settings");
}
