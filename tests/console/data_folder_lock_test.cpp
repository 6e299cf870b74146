// The data folder's lock in LogFiles: taken, or the start is told why; and a console that holds
// it still keeps a second one out when the folder can no longer be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/data_folder.h"
#include "mounted_tmpfs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolderLock, ALockThatCannotBeTakenIsToldAndTheStartGoesOn) {
  TTempDir Dir;
  std::string Error;
  // A file where the lock's folder should be.
  const std::string Blocked = Dir.Str() + "blocked";
  fs::create_directories(Blocked);
  std::ofstream(Blocked + "/LogFiles") << "not a folder";
  TDataFolderLock Lock;
  EXPECT_TRUE(Lock.Take(Blocked, Error));
  EXPECT_TRUE(Lock.NotTaken().starts_with("No lock on the data folder (" + Blocked + "/LogFiles/precessa.lock: "))
      << Lock.NotTaken();
  EXPECT_TRUE(Lock.NotTaken().ends_with("): a second console on it would not be kept out")) << Lock.NotTaken();

  // LogFiles on a read-only file system.
  TMountedTmpfs ReadOnly(Dir.Str() + "readonly/LogFiles", "ro");
  if (!ReadOnly.Mounted) GTEST_SKIP() << ReadOnly.Why;
  TDataFolderLock Second;
  EXPECT_TRUE(Second.Take(Dir.Str() + "readonly", Error));
  EXPECT_NE(Second.NotTaken().find("Read-only file system"), std::string::npos) << Second.NotTaken();

  // A taken lock tells nothing.
  TDataFolderLock Fine;
  EXPECT_TRUE(Fine.Take(Dir.Str() + "fine", Error));
  EXPECT_EQ(Fine.NotTaken(), "");
}

// The same LogFiles seen read-only through a second path: the lock file is there but cannot be
// written, and the lock on it still keeps the second console out.
TEST(DataFolderLock, AHeldLockKeepsASecondConsoleOutOfAReadOnlyFolder) {
  TTempDir Dir;
  TMountedTmpfs Disk(Dir.Str() + "first/LogFiles", "size=64k");
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  std::string Error;
  TDataFolderLock First;
  ASSERT_TRUE(First.Take(Dir.Str() + "first", Error));
  EXPECT_EQ(First.NotTaken(), "");

  const std::string Seen = Dir.Str() + "second/LogFiles";
  fs::create_directories(Seen);
  ASSERT_EQ(::mount(Disk.Dir.c_str(), Seen.c_str(), nullptr, MS_BIND, nullptr), 0);
  const bool ReadOnly = ::mount(nullptr, Seen.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  TDataFolderLock Second;
  const bool Taken = Second.Take(Dir.Str() + "second", Error);
  ::umount2(Seen.c_str(), MNT_DETACH);
  ASSERT_TRUE(ReadOnly);
  EXPECT_FALSE(Taken);
  EXPECT_TRUE(Error.starts_with("another console (process ")) << Error;
}

}  // namespace
