/*
 * Tests the logging class that writes three text files per set under a LogFiles folder inside the
 * prepared path: a data log (.log), an event log (.event) and a PMS log (.pms), all named after
 * the clock's minute. A fixed clock makes every timestamp predictable. SetUp prepares the path and
 * starts a set, so each fixture test begins with the header lines in place. The tests cover naming
 * and headers, the fixed-width fields of data and PMS records, the 255-character cut, keeping
 * failed lines and writing them once the folder returns, replacing a parameter file, taking back a
 * partly written line, and path preparation.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "logging/u_logging.h"
#include "model/console_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const TLocalTime StartTime{2025, 11, 2, 14, 5, 9, 123};
// The stamp is year, month and day with two digits each, then the time, then milliseconds after
// the tilde. The milliseconds are padded with blanks to three places, so zero prints as "~  0".
const std::string Stamp = "25-11-02_14:05:09~123";

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
  }
  fs::path LogDir() const { return Dir.Path() / "LogFiles"; }
  std::vector<std::string> DataLines() const { return ReadLines(Logging.LogFileName); }

  TTempDir Dir;
  TFixedClock Clock{StartTime};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
};

// Splits at each comma. Text after the last comma becomes one more field, so "a,b," gives "a", "b"
// and an empty field, and text with no comma gives one field.
std::vector<std::string> SplitAtCommas(const std::string& Line) {
  std::vector<std::string> Fields;
  size_t Start = 0;
  for (size_t Comma; (Comma = Line.find(',', Start)) != std::string::npos; Start = Comma + 1)
    Fields.push_back(Line.substr(Start, Comma - Start));
  Fields.push_back(Line.substr(Start));
  return Fields;
}

TEST_F(LoggingTest, NewSetStartsThreeFilesWithHeaders) {
  // The base name has the minute but no seconds, so every set started within the same minute
  // writes to the same three files.
  const std::string Base = Dir.Str() + "LogFiles/25-11-02_1405";
  EXPECT_EQ(TbxLogFileName.Text, Base);
  EXPECT_EQ(Logging.LogFileName, Base + ".log");
  EXPECT_EQ(Logging.EventLogFileName, Base + ".event");
  EXPECT_EQ(Logging.PMSLogFileName, Base + ".pms");

  EXPECT_EQ(ReadFile(Base + ".log"), Stamp + "**Precessa v 2025-11-02\n" + Stamp +
                                         "**,Status,AHHC_C,APC_C,ABC_C, WC_C,TPC_C1,TPC_C2,AMC_M,APC_M,TPC_M1,"
                                         "TPC_M2,AMR_M,APR_1,APR_2, TPR_1, TPR_2,TPR2_M, Minor, Major, Angle, "
                                         "QAmpX, QAmpY, QAngX, QAngY,Temp,Hygr,  Baro,\n");
  EXPECT_EQ(ReadFile(Base + ".event"), Stamp + ": **Precessa v 2025-11-02\n");
  EXPECT_EQ(ReadFile(Base + ".pms"), Stamp + "**Precessa v 2025-11-02\n");
}

TEST_F(LoggingTest, TwoSetsInOneMinuteShareTheFiles) {
  // 14:05:59.999 is still minute 1405. The data log therefore gains a second version line and
  // header (4 lines in all), and the event and PMS logs gain one line each. At 14:06 new names
  // start three more files.
  Clock.Set({2025, 11, 2, 14, 5, 59, 999});
  Logging.NewLogFileNames();
  EXPECT_EQ(std::distance(fs::directory_iterator(LogDir()), fs::directory_iterator()), 3);
  const auto Data = DataLines();
  ASSERT_EQ(Data.size(), 4u);
  EXPECT_EQ(Data[2], "25-11-02_14:05:59~999**Precessa v 2025-11-02");
  EXPECT_EQ(ReadLines(Logging.EventLogFileName).size(), 2u);
  EXPECT_EQ(ReadLines(Logging.PMSLogFileName).size(), 2u);

  Clock.Set({2025, 11, 2, 14, 6, 0, 0});
  Logging.NewLogFileNames();
  EXPECT_EQ(Logging.LogFileName, Dir.Str() + "LogFiles/25-11-02_1406.log");
  EXPECT_EQ(std::distance(fs::directory_iterator(LogDir()), fs::directory_iterator()), 6);
}

void FillExample(TProcessImage& I) {
  I.Status = 0x305;
  I.HalfHeightCenter_Cap = 1203;
  I.APeakCenter_Cap = 2406;
  I.ABaseCenter_Cap = 310;
  I.WidthCenter_Cap = 412;
  I.TPassCenter_Cap_HfSw1 = 21034;
  I.TPassCenter_Cap_HfSw2 = 20987;
  I.AMidCenter_Mag = 2048;
  I.APeakCenter_Mag = 3100;
  I.TPassCenter_Mag_HfSw1 = 42010;
  I.TPassCenter_Mag_HfSw2 = 41980;
  I.AMidRim_Mag = 2050;
  I.APeakRim1_Mag_HfSw1 = 812;
  I.APeakRim1_Mag_HfSw2 = 805;
  I.TPassRim1_Mag_HfSw1 = 9012;
  I.TPassRim1_Mag_HfSw2 = 9050;
  I.TPassRim2_Mag = 32010;
  I.EllipseMinorAxis_mm = 11.6;
  I.EllipseMajorAxis_mm = 231.4;
  I.PrecessionAngle_Degrees = 46.5001;
  I.QAmplitudeX = 0.0153;
  I.QAmplitudeY = -0.0088;
  I.QAngleX = 12.2 * std::numbers::pi / 180;
  I.QAngleY = -95.0 * std::numbers::pi / 180;
  I.BME_Temperature = 215;
  I.BME_Hygro = 48;
  I.BME_Baro = 10132;
}

const std::string ExampleRecord =
    "25-11-02_14:05:09~123 ,     305, 1203, 2406,  310,  412, 21034, 20987, 2048, 3100, 42010, 41980, 2050,  812, "
    " 805,  9012,  9050, 32010,    12,   231,    47,   153,   -88,    12,   -95, 215,  48, 10132, ";

TEST_F(LoggingTest, DataRecordMatchesTheExampleAndCarriesTheScreenshotMarkOnce) {
  FillExample(Image);
  Logging.LogData();
  // Only the next record gets "ScreenShot," after its last comma; the flag is then cleared, so the
  // third record is plain again.
  Logging.MadeCompassScreenShot = true;
  Logging.LogData();
  Logging.LogData();
  const auto Data = DataLines();
  ASSERT_EQ(Data.size(), 5u);
  EXPECT_EQ(Data[2], ExampleRecord);
  EXPECT_EQ(Data[3], ExampleRecord + "ScreenShot,");
  EXPECT_EQ(Data[4], ExampleRecord);
  EXPECT_FALSE(Logging.MadeCompassScreenShot);
  // Under the header's "**": stamp plus one blank, then the 27 values.
  const auto Header = SplitAtCommas(Data[1]);
  const auto Fields = SplitAtCommas(Data[2]);
  ASSERT_EQ(Fields.size(), 29u);  // 27 fields, the stamp, and what follows the last comma
  EXPECT_EQ(Header.size(), 29u);
  EXPECT_EQ(Fields[0], Stamp + " ");
  EXPECT_EQ(Fields[28], " ");
}

struct TFieldCase {
  const char* What;
  void (*Set)(TProcessImage&);
  int Field;
  const char* Text;
};

TEST_F(LoggingTest, DataRecordFieldFormats) {
  // Status prints as upper-case hex padded with blanks to eight places. Reals round half to even
  // (12.5 gives 12, 13.5 gives 14, -2.5 gives -2). -0.4 prints 0, never -0, and NaN of either sign
  // prints "nan". Values beyond 32 bits print whole and widen the field. An amplitude of 0.00005
  // times 10000 is 0.5, which rounds to 0.
  const TFieldCase Cases[] = {
      {"status with bit 31", [](TProcessImage& I) { I.Status = 0x80000305; }, 1, "80000305"},
      {"status is upper-case hex", [](TProcessImage& I) { I.Status = 0xABCDEF; }, 1, "  ABCDEF"},
      {"negative temperature", [](TProcessImage& I) { I.BME_Temperature = -55; }, 25, " -55"},
      {"humidity above 99 widens", [](TProcessImage& I) { I.BME_Hygro = 200; }, 26, " 200"},
      {"baro wider than its field", [](TProcessImage& I) { I.BME_Baro = -32768; }, 27, " -32768"},
      {"quadrature angle pi/4", [](TProcessImage& I) { I.QAngleX = std::numbers::pi / 4; }, 23, "    45"},
      {"minor 12.5 to even", [](TProcessImage& I) { I.EllipseMinorAxis_mm = 12.5; }, 18, "    12"},
      {"minor 13.5 to even", [](TProcessImage& I) { I.EllipseMinorAxis_mm = 13.5; }, 18, "    14"},
      {"minor -2.5 to even", [](TProcessImage& I) { I.EllipseMinorAxis_mm = -2.5; }, 18, "    -2"},
      {"small negative is no -0", [](TProcessImage& I) { I.EllipseMinorAxis_mm = -0.4; }, 18, "     0"},
      {"angle 2.5 to even", [](TProcessImage& I) { I.PrecessionAngle_Degrees = 2.5; }, 20, "     2"},
      {"not-a-number", [](TProcessImage& I) { I.EllipseMajorAxis_mm = std::nan(""); }, 19, "   nan"},
      {"negative not-a-number", [](TProcessImage& I) { I.EllipseMajorAxis_mm = -std::nan(""); }, 19, "   nan"},
      {"infinity", [](TProcessImage& I) { I.EllipseMajorAxis_mm = INFINITY; }, 19, "   inf"},
      {"minus infinity", [](TProcessImage& I) { I.QAmplitudeY = -INFINITY; }, 22, "  -inf"},
      {"beyond 32 bits", [](TProcessImage& I) { I.EllipseMajorAxis_mm = 1e12; }, 19, " 1000000000000"},
      {"quadrature amplitude", [](TProcessImage& I) { I.QAmplitudeX = 0.00005; }, 21, "     0"},
      {"quadrature amplitude negative", [](TProcessImage& I) { I.QAmplitudeX = -0.5; }, 21, " -5000"},
      {"magnetic centre pass", [](TProcessImage& I) { I.TPassCenter_Mag_HfSw2 = 65535; }, 11, " 65535"},
  };
  for (const TFieldCase& C : Cases) {
    TProcessImage Fresh;
    C.Set(Fresh);
    TLogging L(TimeStrings, Fresh, TbxLogFileName);
    // Fields are numbered as in a logged line: 1 is the status, 18 the minor axis, 21 to 24 the
    // quadrature values, and 25 to 27 temperature, humidity and pressure.
    const auto Fields = SplitAtCommas(" " + L.FormatDataRecord());
    ASSERT_EQ(Fields.size(), 29u) << C.What;
    EXPECT_EQ(Fields[C.Field], C.Text) << C.What;
  }
}

TEST_F(LoggingTest, PMSRecordMatchesTheExample) {
  Image.HalfSwing = true;
  Image.SeenCenter_Mag = true;
  Image.PositionCounter = 1234;
  Image.ADC_North = 700;
  Image.ADC_South = 702;
  Image.ADC_East = 699;
  Image.ADC_West = 701;
  Logging.LogPMSRaw();
  const auto Lines = ReadLines(Logging.PMSLogFileName);
  ASSERT_EQ(Lines.size(), 2u);
  // The PMS status 65 is half swing (1) plus the magnetic centre pass (64). After it come the
  // position counter and the four ADC readings.
  EXPECT_EQ(Lines[1], Stamp + " *,   65,  1234,  700,  702,  699,  701");
}

TEST_F(LoggingTest, PMSStatusCombinesHalfSwingAndBothCentrePasses) {
  // The status bits are half swing 1, magnetic centre pass 64 and capacitive centre pass 128, so
  // all three give 193.
  const struct {
    bool Half, Mag, Cap;
    const char* Status;
  } Cases[] = {{false, false, false, "   0"}, {true, false, false, "   1"}, {false, true, false, "  64"},
               {false, false, true, " 128"},  {true, true, true, " 193"},   {false, true, true, " 192"}};
  for (const auto& C : Cases) {
    Image.HalfSwing = C.Half;
    Image.SeenCenter_Mag = C.Mag;
    Image.SeenCenter_Cap = C.Cap;
    EXPECT_EQ(SplitAtCommas(Logging.FormatPMSRecord())[1], std::string(" ") + C.Status);
  }
}

TEST_F(LoggingTest, LongCommentIsWholeInTheEventLogAndCutInTheDataLog) {
  const std::string Comment(240, 'c');
  Logging.AddToEventLog(Comment);
  Logging.AddToLog("** " + Comment);
  EXPECT_EQ(ReadLines(Logging.EventLogFileName).back(), Stamp + ": " + Comment);
  const std::string DataLine = DataLines().back();
  // A data line is cut to 255 characters, stamp included: 21 + 3 + 240 = 264, cut to 255.
  EXPECT_EQ(DataLine.size(), 255u);
  EXPECT_EQ(DataLine, (Stamp + "** " + Comment).substr(0, 255));

  // An event text is at most 255 characters; the stamp comes on top.
  Logging.AddToEventLog(std::string(300, 'e'));
  // An event text is cut to 255 before the stamp and ": " are put in front, so the event line
  // grows past 255.
  EXPECT_EQ(ReadLines(Logging.EventLogFileName).back(), Stamp + ": " + std::string(255, 'e'));
  Logging.AddToPMSLog(std::string(300, 'p'));
  // A PMS line is cut like a data line, stamp included.
  EXPECT_EQ(ReadLines(Logging.PMSLogFileName).back().size(), 255u);
}

// Lines that cannot be written are kept and written, in their order and before any newer line of
// their file, once the folder is back; only the first failure raises, and the end of the spell is
// told once in the event log and the memo.
TEST_F(LoggingTest, FailedLinesAreKeptAndWrittenInOrderWhenWritingWorksAgain) {
  std::vector<std::string> Memo;
  Logging.OnMemo = [&](const std::string& Line) { Memo.push_back(Line); };
  fs::remove_all(LogDir());
  // Only the first failure of a spell throws. The two writes below fail without throwing, and
  // their lines are kept instead.
  EXPECT_THROW(Logging.AddToLog("** Talk On"), EInOutError);
  Clock.Set({2025, 11, 2, 14, 5, 10, 0});
  EXPECT_NO_THROW(Logging.AddToEventLog("Talk On"));
  EXPECT_NO_THROW(Logging.LogData());
  Logging.RetryPending();
  // Retrying while the folder is still gone keeps all three lines. The record is not counted in
  // DataRecords until it is written.
  EXPECT_EQ(Logging.PendingLines(), 3u);
  EXPECT_EQ(Logging.WriteErrors, 3u);
  EXPECT_EQ(Logging.DataRecords, 0u);
  EXPECT_TRUE(Memo.empty());

  fs::create_directory(LogDir());
  Clock.Set({2025, 11, 2, 14, 5, 11, 0});
  // The folder comes back empty and NewLogFileNames is not called again, so the file holds no
  // header: first the kept lines, then this line.
  Logging.AddToLog("** Talk Off");  // after the kept lines, which come without header
  const auto Data = DataLines();
  ASSERT_EQ(Data.size(), 3u);
  EXPECT_EQ(Data[0], Stamp + "** Talk On");
  // The kept record carries its own stamp, 14:05:10 with zero milliseconds, not the stamp of the
  // time it was written.
  EXPECT_EQ(Data[1].substr(0, 23), "25-11-02_14:05:10~  0 ,");
  EXPECT_EQ(Data[2], "25-11-02_14:05:11~  0** Talk Off");
  EXPECT_EQ(Logging.DataRecords, 1u);
  EXPECT_EQ(Logging.PendingLines(), 0u);
  // The notice names the stamp of the first failure and of the recovery, and counts the lines kept
  // and lost.
  const std::string Told =
      "Log writes failed from " + Stamp + " to 25-11-02_14:05:11~  0: 3 lines kept and written, 0 lost";
  EXPECT_EQ(Memo, std::vector<std::string>{Told});
  // The event log was recreated too, so it holds only the kept "Talk On" and the notice.
  EXPECT_EQ(ReadLines(Logging.EventLogFileName),
            (std::vector<std::string>{"25-11-02_14:05:10~  0: Talk On", "25-11-02_14:05:11~  0: " + Told}));

  // A new spell raises again.
  fs::remove_all(LogDir());
  // After the recovery a fresh failure counts as a new spell, so it throws again.
  EXPECT_THROW(Logging.AddToEventLog("x"), EInOutError);
}

// A parameter file that cannot be replaced is kept and written by a later retry.
TEST_F(LoggingTest, KeptParameterFileIsWrittenWhenThereIsRoom) {
  const std::string Name = LogDir().string() + "/Parameters.txt";
  fs::remove_all(LogDir());
  // The replacement fails while the folder is missing, but its content is kept. The first retry,
  // with the folder still gone, writes nothing; the second one writes the file.
  EXPECT_THROW(Logging.ReplaceFile(Name, "1\n2\n"), EInOutError);
  Logging.RetryPending();
  EXPECT_FALSE(fs::exists(Name));
  fs::create_directory(LogDir());
  Logging.RetryPending();
  EXPECT_EQ(ReadFile(Name), "1\n2\n");
}

TEST_F(LoggingTest, ErrorNamesTheFile) {
  fs::remove_all(LogDir());
  try {
    Logging.AddToEventLog("x");
    FAIL();
  } catch (const EInOutError& E) {
    // The exception text names the file that failed, here the event log of the 14:05 set.
    EXPECT_NE(std::string(E.what()).find("25-11-02_1405.event"), std::string::npos) << E.what();
  }
}

// A disk that fills up mid-line must not leave half a record behind.
TEST_F(LoggingTest, PartlyWrittenLineIsTakenBack) {
  const std::string Before = ReadFile(Logging.LogFileName);
  struct rlimit Old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
  // process.
  auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Old;
  // The limit is 10 bytes past the current size. The 21-character stamp alone does not fit, so at
  // most part of the line can be written.
  Small.rlim_cur = Before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  bool Threw = false;
  try {
    Logging.AddToLog("** a marker line longer than ten bytes");
  } catch (const EInOutError&) {
    Threw = true;
  }
  // The old limit and handler are restored before any check, so a failed expectation does not
  // leave them in place for later tests.
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_TRUE(Threw);
  // The data log is back to exactly its former bytes; the next line then starts cleanly at its
  // end.
  EXPECT_EQ(ReadFile(Logging.LogFileName), Before);
  Logging.AddToLog("** next");
  EXPECT_EQ(DataLines().back(), Stamp + "** next");
}

TEST(LoggingPath, CreatesTheDirectoryOnceAndKeepsLongPathsWhole) {
  TTempDir Dir;
  TFixedClock Clock(StartTime);
  TTimeStrings Ts(Clock);
  TProcessImage Image;
  TTextField Field;
  TLogging Logging(Ts, Image, Field);

  // The path grows in steps of 41 characters (40 'd' plus '/') until it is at least 300 long.
  std::string Deep = Dir.Str();
  while (Deep.size() < 300) Deep.append(40, 'd').append("/");
  fs::create_directories(Deep);
  // Without a trailing separator, ExeDir still ends in '/', and LoggingPath appends "LogFiles/".
  ASSERT_TRUE(Logging.PrepareLoggingPath(Deep.substr(0, Deep.size() - 1)));  // no trailing separator
  EXPECT_EQ(Logging.ExeDir, Deep);
  EXPECT_EQ(Logging.LoggingPath, Deep + "LogFiles/");
  EXPECT_TRUE(Logging.PrepareLoggingPath(Deep));  // already there
  Logging.NewLogFileNames();
  EXPECT_TRUE(fs::exists(Deep + "LogFiles/25-11-02_1405.log"));
  EXPECT_GT(Logging.LogFileName.size(), 300u);

  // "blocked" does not exist, so this stream creates nothing, and preparing the path below fails
  // rather than creating the missing parent.
  std::ofstream(Dir.Str() + "blocked/LogFiles", std::ios::app);  // parent missing: nothing made
  EXPECT_FALSE(Logging.PrepareLoggingPath(Dir.Str() + "blocked"));
  fs::create_directory(Dir.Str() + "file");
  std::ofstream(Dir.Str() + "file/LogFiles") << "not a directory";
  // Here "LogFiles" exists as a regular file, so it cannot serve as the folder.
  EXPECT_FALSE(Logging.PrepareLoggingPath(Dir.Str() + "file"));
}

}  // namespace
