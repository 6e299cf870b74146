// The report's file of the swings: swings.csv for a run of up to 31 days, swings.csv.gz (the same
// bytes compressed) beyond, or what --swings asks for; the page, summary.json and the list of the
// report's files name the one written, and a rerun leaves no swings' file of the earlier report.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "log_writer.h"
#include "report/report_options.h"
#include "report_rig.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;

// The bytes a gzip file holds; nullopt when it is not one whole gzip stream.
std::optional<std::string> Gunzip(const std::string& Packed) {
  z_stream Z{};
  if (inflateInit2(&Z, 15 + 16) != Z_OK) return std::nullopt;
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.data()));
  Z.avail_in = static_cast<uInt>(Packed.size());
  std::string Text;
  char Out[1 << 16];
  int Result = Z_OK;
  do {
    Z.next_out = reinterpret_cast<Bytef*>(Out);
    Z.avail_out = sizeof Out;
    Result = inflate(&Z, Z_NO_FLUSH);
    Text.append(Out, sizeof Out - Z.avail_out);
  } while (Result == Z_OK);
  const bool Whole = Result == Z_STREAM_END && Z.avail_in == 0;
  inflateEnd(&Z);
  if (!Whole) return std::nullopt;
  return Text;
}

// Swings every 4 s for an hour from 09:00 on 2026-01-01 and, when Long, for an hour from 09:00 on
// 2026-02-01 as well: 31 days and an hour from the first record to the last.
struct TSwingHours {
  explicit TSwingHours(bool Long) {
    TLogWriter W(Dir.Str());
    for (const int Month : Long ? std::vector<int>{1, 2} : std::vector<int>{1}) {
      const TLocalTime Start{2026, Month, 1, 9, 0, 0, 0};
      W.NewSet(Start);
      for (int K = 1; K <= 900; ++K) W.Swing(After(Start, 4.0 * K), 100 - 11.5 * 4.0 * K / 3600);
    }
    Folder = W.Folder();
  }
  TTimeZoneForTest Utc{"UTC"};
  TTempDir Dir;
  std::string Folder;
};

std::vector<std::string> SwingFilesIn(const fs::path& Folder) {
  std::vector<std::string> Found;
  for (const char* Name : {"swings.csv", "swings.csv.gz"})
    if (fs::exists(Folder / Name)) Found.push_back(Name);
  return Found;
}

TEST(SwingsFile, TheRunsSpanOrTheOptionChoosesTheForm) {
  const TSwingHours Hour(false), Month(true);
  struct TCase {
    const char* Name;
    const TSwingHours& Logs;
    std::vector<std::string> Arguments;
    std::string File;  // "" for none
  } Cases[] = {
      {"an hour", Hour, {}, "swings.csv"},
      {"31 days to the millisecond", Month, {"--to", "2026-02-01T09:00:04.001"}, "swings.csv"},
      {"31 days and 4 s", Month, {"--to", "2026-02-01T09:00:08.001"}, "swings.csv.gz"},
      {"31 days and an hour", Month, {}, "swings.csv.gz"},
      {"31 days and an hour, asked plain", Month, {"--swings", "plain"}, "swings.csv"},
      {"an hour, asked gzip", Hour, {"--swings", "gzip"}, "swings.csv.gz"},
      {"31 days and an hour, asked none", Month, {"--swings", "none"}, ""},
      {"an hour, asked none", Hour, {"--swings", "none"}, ""},
  };
  TTempDir Out;
  int Run = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::string> Arguments = C.Arguments;
    Arguments.push_back(C.Logs.Folder);
    const TReportResult R = RunReportWith(Arguments, Out.Path() / std::to_string(++Run));
    ASSERT_EQ(R.Status, 0) << R.Err;
    // The same run asked plain (the last --swings counts): what the file holds, uncompressed.
    Arguments.insert(Arguments.end() - 1, {"--swings", "plain"});
    const TReportResult Plain = RunReportWith(Arguments, Out.Path() / (std::to_string(Run) + "-plain"));
    ASSERT_EQ(Plain.Status, 0) << Plain.Err;
    const std::string Rows = Plain.File("swings.csv");
    ASSERT_EQ(Plain.Csv("swings.csv").size(), Plain.Summary()["records"].get<size_t>() + 1);

    EXPECT_EQ(SwingFilesIn(R.Folder), C.File.empty() ? std::vector<std::string>{} : std::vector{C.File});
    if (C.File == "swings.csv.gz") {
      const std::string Packed = R.File(C.File);
      ASSERT_GE(Packed.size(), 2u);
      EXPECT_EQ(Packed.substr(0, 2), "\x1f\x8b");
      EXPECT_LT(Packed.size(), Rows.size() / 4);
      const std::optional<std::string> Unpacked = Gunzip(Packed);
      ASSERT_TRUE(Unpacked.has_value());
      EXPECT_TRUE(*Unpacked == Rows) << "the compressed file holds other rows than the plain one";
    } else if (C.File == "swings.csv") {
      EXPECT_TRUE(R.File(C.File) == Rows);
    }

    // summary.json, the page and the list of the report's files name the file written.
    const nlohmann::json J = R.Summary();
    EXPECT_EQ(J["swings_file"], C.File.empty() ? nlohmann::json(nullptr) : nlohmann::json(C.File));
    const std::string Page = R.File("report.html");
    if (C.File.empty())
      EXPECT_NE(Page.find("The swings were not written to a file (--swings none)"), std::string::npos);
    else
      EXPECT_NE(Page.find("The swings are in " + C.File + (C.File.ends_with(".gz") ? " (CSV compressed" : ",")),
                std::string::npos);
    std::vector<std::string> Made = {"report.html", "markers.csv", "summary.json", "twin.json"};
    if (!C.File.empty()) Made.insert(Made.begin() + 1, C.File);
    EXPECT_EQ(ReadLines(R.Folder / ".precessa-report"), Made);
  }
}

// A rerun into the folder of an earlier report whose swings' file was another: the earlier one
// goes, whether the report's folder is swapped whole or, beside a file of somebody else's, its
// files are moved in one by one.
TEST(SwingsFile, ARerunLeavesNoSwingsFileOfTheEarlierReport) {
  const TSwingHours Logs(false);
  struct TCase {
    const char* Before;
    const char* After;
    std::vector<std::string> Left;
  } Cases[] = {
      {"plain", "gzip", {"swings.csv.gz"}},
      {"gzip", "plain", {"swings.csv"}},
      {"plain", "none", {}},
      {"none", "gzip", {"swings.csv.gz"}},
  };
  for (const bool Shared : {false, true}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Before) + " then " + C.After + (Shared ? ", beside another file" : ""));
      TTempDir Out;
      const fs::path Folder = Out.Path() / "r";
      ASSERT_EQ(RunReportWith({"--swings", C.Before, Logs.Folder}, Folder).Status, 0);
      if (Shared) std::ofstream(Folder / "notes.txt") << "mine\n";
      const TReportResult R = RunReportWith({"--swings", C.After, Logs.Folder}, Folder);
      ASSERT_EQ(R.Status, 0) << R.Err;
      EXPECT_EQ(SwingFilesIn(Folder), C.Left);
      EXPECT_EQ(fs::exists(Folder / "notes.txt"), Shared);
      // The next run still knows the report's files for its own.
      EXPECT_EQ(RunReportWith({"--swings", C.Before, Logs.Folder}, Folder).Status, 0);
    }
  }
  // A swings.csv.gz that precessa-report did not make is left alone, whatever the form asked.
  TTempDir Other;
  std::ofstream(Other.Path() / "swings.csv.gz") << "not the report's\n";
  const TReportResult Refused = RunReportWith({Logs.Folder}, Other.Path());
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_NE(Refused.Err.find("swings.csv.gz exists and was not made by precessa-report"), std::string::npos)
      << Refused.Err;
  EXPECT_EQ(ReadFile(Other.Path() / "swings.csv.gz"), "not the report's\n");
}

// Written on a thread of its own, the swings' file still fails the run when the disk is full,
// compressed or turning compressed, and nothing is left behind.
TEST(SwingsFile, AFullDiskFailsTheRunInEveryForm) {
  const TSwingHours Logs(true);
  TTempDir Dir;
  const fs::path Disk = Dir.Path() / "disk";
  fs::create_directories(Disk);
  if (::mount("tmpfs", Disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
  struct TUnmount {
    fs::path At;
    ~TUnmount() { ::umount2(At.c_str(), MNT_DETACH); }
  } Unmount{Disk};
  // The disk filled: the swings' file is the first written.
  {
    std::ofstream F(Disk / "filler", std::ios::binary);
    const std::string Block(4096, 'x');
    while (F.write(Block.data(), static_cast<std::streamsize>(Block.size())) && F.flush()) {
    }
  }
  for (const std::vector<std::string>& Form :
       {std::vector<std::string>{"--swings", "gzip"}, {"--swings", "plain"}, {/* by span */}}) {
    SCOPED_TRACE(Form.empty() ? "by span" : Form[1]);
    std::vector<std::string> Arguments = Form;
    Arguments.push_back(Logs.Folder);
    const TReportResult R = RunReportWith(Arguments, Disk / "r");
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find(std::string("cannot write ") + (Disk / "r").string() + "/swings.csv"), std::string::npos)
        << R.Err;
    EXPECT_NE(R.Err.find("No space left on device"), std::string::npos) << R.Err;
    std::vector<std::string> Names;
    for (const fs::directory_entry& E : fs::directory_iterator(Disk)) Names.push_back(E.path().filename().string());
    EXPECT_EQ(Names, std::vector<std::string>{"filler"});
  }
}

TEST(SwingsFile, TheOptionTakesPlainGzipOrNone) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::optional<TSwingsForm> Form;  // nullopt: refused
  } Cases[] = {
      {{"x"}, TSwingsForm::BySpan},
      {{"--swings", "plain", "x"}, TSwingsForm::Plain},
      {{"--swings=gzip", "x"}, TSwingsForm::Gzip},
      {{"--swings", "none", "x"}, TSwingsForm::None},
      {{"--swings", "gzip", "--swings", "plain", "x"}, TSwingsForm::Plain},
      {{"--swings", "zip", "x"}, std::nullopt},
      {{"--swings", "", "x"}, std::nullopt},
      {{"--swings", "GZIP", "x"}, std::nullopt},
  };
  for (const TCase& C : Cases) {
    const TParsedReportOptions P = ParseReportOptions(C.Arguments);
    if (C.Form) {
      EXPECT_EQ(P.Error, "");
      EXPECT_EQ(P.Options.Swings, *C.Form) << C.Arguments[0];
    } else {
      EXPECT_NE(P.Error.find("--swings wants plain, gzip or none, not \"" + C.Arguments[1] + "\""), std::string::npos)
          << P.Error;
    }
  }
  EXPECT_EQ(ParseReportOptions({"x", "--swings"}).Error, "--swings needs a value");
}

}  // namespace
