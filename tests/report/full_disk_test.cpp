// All or nothing on a full disk: a report that cannot be written whole leaves an earlier report
// exactly as it was, and in a new folder leaves nothing; the message says why.

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "raw_log.h"
#include "report_rig.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;

// A small tmpfs mounted for the test, unmounted after it; Error says why when it cannot be.
struct TSmallDisk {
  explicit TSmallDisk(const fs::path& At, const char* Size) : Path(At) {
    fs::create_directories(At);
    if (::mount("tmpfs", At.c_str(), "tmpfs", 0, Size) != 0) Error = std::strerror(errno);
  }
  ~TSmallDisk() {
    if (Error.empty()) ::umount2(Path.c_str(), MNT_DETACH);
  }
  // Fills what is left with a file.
  void Fill() const {
    std::ofstream F(Path / "filler", std::ios::binary);
    const std::string Block(4096, 'x');
    while (F.write(Block.data(), static_cast<std::streamsize>(Block.size())) && F.flush()) {
    }
  }
  fs::path Path;
  std::string Error;
};

// Every file of a folder with its content.
std::map<std::string, std::string> Contents(const fs::path& Folder) {
  std::map<std::string, std::string> Files;
  for (const fs::directory_entry& E : fs::directory_iterator(Folder))
    Files[E.path().filename().string()] = ReadFile(E.path());
  return Files;
}

std::vector<std::string> Names(const fs::path& Folder) {
  std::vector<std::string> N;
  for (const fs::directory_entry& E : fs::directory_iterator(Folder)) N.push_back(E.path().filename().string());
  std::sort(N.begin(), N.end());
  return N;
}

TEST(FullDisk, AReportIsPutInPlaceWholeOrNotAtAll) {
  TTimeZoneForTest Utc("UTC");
  TTempDir Dir;
  TSmallDisk Disk(Dir.Path() / "disk", "size=1m");
  if (!Disk.Error.empty()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << Disk.Error << ")";
  fs::create_directories(Dir.Path() / "logs");
  std::ofstream(Dir.Path() / "logs" / "run.log")
      << RawHeader(RawStamp(9 * 3600)) + RawJoin(RawSwings(9 * 3600, 300, -11.5));
  const fs::path Earlier = Disk.Path / "r";
  const TReportResult First = RunReportWith({(Dir.Path() / "logs").string()}, Earlier);
  ASSERT_EQ(First.Status, 0) << First.Err;
  const std::map<std::string, std::string> Before = Contents(Earlier);
  ASSERT_EQ(Before.size(), 6u);  // the five files and the list of them

  // A bigger run for the rerun, on a disk with no room left.
  std::ofstream(Dir.Path() / "logs" / "more.log")
      << RawHeader(RawStamp(86400)) + RawJoin(RawSwings(86400, 3000, -11.5));
  Disk.Fill();
  const TReportResult Rerun = RunReportWith({(Dir.Path() / "logs").string()}, Earlier);
  EXPECT_EQ(Rerun.Status, 1);
  EXPECT_NE(Rerun.Err.find("No space left on device"), std::string::npos) << Rerun.Err;
  EXPECT_EQ(Contents(Earlier), Before);

  const TReportResult New = RunReportWith({(Dir.Path() / "logs").string()}, Disk.Path / "new");
  EXPECT_EQ(New.Status, 1);
  EXPECT_NE(New.Err.find("No space left on device"), std::string::npos) << New.Err;
  // Nothing left behind: neither the new folder nor a temporary one.
  EXPECT_EQ(Names(Disk.Path), (std::vector<std::string>{"filler", "r"}));

  // With room again, the rerun replaces the earlier report whole.
  fs::remove(Disk.Path / "filler");
  const TReportResult Again = RunReportWith({(Dir.Path() / "logs").string()}, Earlier);
  EXPECT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(Again.Summary()["records"], 3300);
  EXPECT_EQ(Names(Disk.Path), (std::vector<std::string>{"r"}));
}

}  // namespace
