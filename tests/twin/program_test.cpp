// precessa-twin as a keeper runs it: one line a run in the form the usage shows (or one JSON
// object), the twin's note first on stderr when values were taken as ideal, one offline page of
// plots, and its exit status for a wrong line, a wrong twin file and a page it cannot write.

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/temp_dir.h"
#include "twin/twin_program.h"
#include "twin_rig.h"

namespace {

namespace fs = std::filesystem;

// A pendulum whose plane the support holds from the start: its last swing stood at 152 degrees
// with the ellipse open. The stall is named after an hour; too little azimuth for the wobble.
const TTruePendulum Stalling{
    .LatitudeDeg = 52, .AnisotropyPpm = 20, .StiffAxisDeg = 120, .AzimuthDeg = 152, .MinorAxisMm = 7};

struct TTwinRun {
  int Status = -1;
  std::string Out, Err;
};

// The program's run in this process, its stdout and stderr kept apart.
TTwinRun RunInProcess(const std::vector<std::string>& Arguments) {
  const TParsedTwinOptions P = ParseTwinOptions(Arguments);
  TTwinRun R;
  if (!P.Error.empty()) {
    R.Err = P.Error;
    return R;
  }
  char *OutText = nullptr, *ErrText = nullptr;
  size_t OutSize = 0, ErrSize = 0;
  std::FILE* Out = ::open_memstream(&OutText, &OutSize);
  std::FILE* Err = ::open_memstream(&ErrText, &ErrSize);
  R.Status = RunTwinProgram(P.Options, Out, Err);
  std::fclose(Out);
  std::fclose(Err);
  R.Out.assign(OutText, OutSize);
  R.Err.assign(ErrText, ErrSize);
  std::free(OutText);
  std::free(ErrText);
  return R;
}

class TwinProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    TwinPath = Dir.Str() + "twin.json";
    std::ofstream(TwinPath) << TwinJson(TwinOf(Stalling, {}));
  }
  TTempDir Dir;
  std::string TwinPath;
};

TEST_F(TwinProgram, PrintsOneLineARunAndWritesAnOfflinePage) {
  const std::string Out = Dir.Str() + "trial";
  const TTwinRun R =
      RunInProcess({TwinPath, "--hours", "1.1", "--sim-ring-time", "300", "--sim-amplitude", "200", "--out", Out});
  ASSERT_EQ(R.Status, TwinDone) << R.Err;
  // The ring takes the stall away; too little azimuth swept in an hour for either wobble.
  EXPECT_TRUE(std::regex_match(
      R.Out, std::regex("baseline: stall near 1[45][0-9]\\.[0-9] deg after 0\\.[0-9] h; wobble unknown \\(the plane "
                        "swept [0-9]+ of the 90 degrees needed\\); minor axis up to [0-9]+\\.[0-9] mm\n"
                        "with ring-time 300 s, amplitude 200 mm: goes round; wobble unknown \\(the plane swept [0-9]+ "
                        "of the 90 degrees needed\\); minor axis up to [0-9]\\.[0-9] mm\n")))
      << R.Out;
  EXPECT_EQ(R.Err.rfind("taken as ideal: ring_time_s (no ring seen in the ellipse's damping)\n", 0), 0u) << R.Err;

  QFile Page(QString::fromStdString(Out + "/index.html"));
  ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
  const QByteArray Html = Page.readAll();
  QXmlStreamReader Xml(Html);
  // Every table sits in a box of its own that scrolls sideways, so a phone's page never does.
  std::vector<QString> Open;
  int Tables = 0;
  while (!Xml.atEnd()) {
    Xml.readNext();
    if (Xml.isStartElement()) {
      if (Xml.name() == QLatin1String("table")) {
        ++Tables;
        EXPECT_TRUE(!Open.empty() && Open.back() == "div.scroll") << "table at line " << Xml.lineNumber();
      }
      Open.push_back(Xml.name().toString() + "." + Xml.attributes().value("class").toString());
    } else if (Xml.isEndElement() && !Open.empty()) {
      Open.pop_back();
    }
  }
  EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString() << " at line " << Xml.lineNumber();
  EXPECT_EQ(Tables, 2) << "the values and the verdicts";
  for (const char* Id : {"plot-rate-azimuth", "plot-angle", "plot-minor"})
    EXPECT_TRUE(Html.contains(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"") + Id)) << Id;
  EXPECT_TRUE(Html.contains("baseline: stall")) << "the stall is shaded on the plots";
  EXPECT_TRUE(Html.contains("with ring-time 300 s, amplitude 200 mm"));
  EXPECT_FALSE(Html.contains("<script"));
  EXPECT_FALSE(Html.contains("http://www.w3.org/2000/svg\" href")) << "nothing fetched from outside";
}

TEST_F(TwinProgram, AnswersInJsonWithWhyAFigureIsUnknown) {
  const TTwinRun R =
      RunInProcess({TwinPath, "--hours", "1.1", "--json", "--sim-ring-time", "300", "--out", Dir.Str() + "trial"});
  ASSERT_EQ(R.Status, TwinDone) << R.Err;
  EXPECT_EQ(R.Err.find('\r'), std::string::npos) << "no progress bar but on a terminal";
  const nlohmann::json J = nlohmann::json::parse(R.Out);
  const nlohmann::json& B = J.at("baseline");
  EXPECT_NEAR(B.at("stall").at("azimuth_deg").get<double>(), 152, 3);
  EXPECT_LT(B.at("stall").at("after_h").get<double>(), 0.1);
  EXPECT_TRUE(B.at("wobble_deg_per_h").is_null());
  EXPECT_NE(B.at("why").get<std::string>().find("of the 90 degrees needed"), std::string::npos);
  EXPECT_GT(B.at("mean_rate_deg_per_h").get<double>(), -6) << "a stalled plane hardly turns";
  const nlohmann::json& T = J.at("trial");
  EXPECT_TRUE(T.at("stall").is_null());
  // The ring shrinks the ellipse it starts with; the support alone opens it further.
  EXPECT_NEAR(T.at("max_minor_axis_mm").get<double>(), 7, 0.1);
  EXPECT_GT(B.at("max_minor_axis_mm").get<double>(), 8);
  EXPECT_LT(T.at("mean_rate_deg_per_h").get<double>(), -6);
}

TEST_F(TwinProgram, WithoutAChangeTheTrialIsTheBaselineRunOnce) {
  const TTwinRun R = RunInProcess({TwinPath, "--hours", "0.5", "--out", Dir.Str() + "same"});
  ASSERT_EQ(R.Status, TwinDone) << R.Err;
  const size_t Break = R.Out.find('\n');
  ASSERT_NE(Break, std::string::npos);
  EXPECT_EQ(R.Out.substr(0, 10), "baseline: ");
  EXPECT_EQ(R.Out.substr(Break + 1), "with no change: " + R.Out.substr(10, Break - 10 + 1));
  EXPECT_NE(R.Err.find("precessa-twin: no change given: the trial is the baseline, run once"), std::string::npos)
      << R.Err;
}

TEST_F(TwinProgram, RefusesADrivePulseThatEndsBeforeItStarts) {
  const TTwinRun R = RunInProcess({TwinPath, "--hours", "0.5", "--drive-start", "700", "--out", Dir.Str() + "x"});
  EXPECT_EQ(R.Status, TwinBadInput);
  EXPECT_NE(R.Err.find("the drive pulse would start at 700 ticks, not before its stop at 670 ticks"), std::string::npos)
      << R.Err;
  EXPECT_FALSE(fs::exists(Dir.Path() / "x"));
}

// The program itself: its exit status and messages.
TEST_F(TwinProgram, ExitStatusOfTheProgram) {
  std::ofstream(Dir.Str() + "spoilt.json") << "{\"drive\": {\"t_drive_start\": 70000}}";
  std::ofstream(Dir.Str() + "a-file") << "not a folder";
  const struct {
    std::string Arguments;
    int Status;
    std::string Message;
  } Cases[] = {
      {"--help", 0, "Usage: precessa-twin TWIN.json [--hours H]"},
      {"--version", 0, "precessa-twin "},
      {"", 2, "precessa-twin: no twin file given"},
      {"twin.json --sim-ring-time soon", 2, "--sim-ring-time wants a number from 0 up (s), not \"soon\""},
      {"spoilt.json", 2, "precessa-twin: spoilt.json: drive.t_drive_start: 70000 is beyond 0..65535"},
      {"missing.json", 2, "precessa-twin: missing.json: cannot be read: No such file or directory"},
      {"twin.json --hours 0.1 --out a-file/trial", 1, "precessa-twin: cannot make the folder a-file/trial"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Arguments);
    const std::string Command = "cd '" + Dir.Str() + "' && '" PRECESSA_TWIN_PROGRAM "' " + C.Arguments + " 2>&1";
    std::FILE* Pipe = ::popen(Command.c_str(), "r");
    ASSERT_NE(Pipe, nullptr);
    std::string Output;
    char Buffer[4096];
    size_t Got = 0;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Got);
    const int Status = ::pclose(Pipe);
    EXPECT_EQ(WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, C.Status) << Output;
    EXPECT_NE(Output.find(C.Message), std::string::npos) << Output;
  }
}

}  // namespace
