#include "console/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A root with the places a console can start from: a build folder, an installed program's
// folder (a "bin" with "share/precessa" beside it) and the user's data home.
class DataFolderTest : public ::testing::Test {
 public:
  std::string At(const std::string& Relative) const { return (Root.Path() / Relative).string(); }
  std::string Folder(const std::string& Relative) const {
    fs::create_directories(Root.Path() / Relative);
    return At(Relative);
  }
  static void MakeReadOnly(const std::string& Dir) {
    fs::permissions(Dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // Permission bits do not stop root: the unwritable cases need an ordinary user.
  static bool Root_() { return ::geteuid() == 0; }

  TTempDir Root;
};

struct TChoiceCase {
  const char* Name;
  std::function<std::string(DataFolderTest&)> ExeDir;  // prepares the executable's folder
  const char* Given;                                   // --data-dir, "" when not given
  const char* Expected;                                // "exe", "given" or "home"
  const char* MemoStart;                               // "" for no memo line
  bool NeedsOrdinaryUser = false;
};

TEST_F(DataFolderTest, TheFolderFollowsTheExecutablesFolderAndTheCommandLine) {
  const TChoiceCase Cases[] = {
      {"build folder", [](DataFolderTest& T) { return T.Folder("build"); }, "", "exe", ""},
      {"build folder with a trailing slash", [](DataFolderTest& T) { return T.Folder("build") + "/"; }, "", "exe", ""},
      {"installed program",
       [](DataFolderTest& T) {
         T.Folder("usr/share/precessa");
         return T.Folder("usr/bin");
       },
       "", "home", "Logs in "},
      {"installed program, --data-dir given",
       [](DataFolderTest& T) {
         T.Folder("usr/share/precessa");
         return T.Folder("usr/bin");
       },
       "given", "given", ""},
      {"a bin folder of something else", [](DataFolderTest& T) { return T.Folder("opt/tools/bin"); }, "", "exe", ""},
      {"folder not writable",
       [](DataFolderTest& T) {
         const std::string Dir = T.Folder("readonly");
         MakeReadOnly(Dir);
         return Dir;
       },
       "", "home", "Logs in ", true},
      {"folder not writable, its LogFiles writable",
       [](DataFolderTest& T) {
         const std::string Dir = T.Folder("prepared");
         T.Folder("prepared/LogFiles");
         MakeReadOnly(Dir);
         return Dir;
       },
       "", "exe", "", true},
      {"folder writable, its LogFiles not",
       [](DataFolderTest& T) {
         const std::string Dir = T.Folder("locked");
         MakeReadOnly(T.Folder("locked/LogFiles"));
         return Dir;
       },
       "", "home", "Logs in ", true},
  };
  for (const TChoiceCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.NeedsOrdinaryUser && Root_()) continue;
    const std::string ExeDir = C.ExeDir(*this);
    const std::string Given = *C.Given ? Folder(C.Given) : "";
    const std::string Home = At(std::string("home-") + C.Name);
    const TDataFolder D = ChooseDataFolder(Given, ExeDir, Home);
    const std::string Expected = std::string(C.Expected) == "exe"     ? ExeDir
                                 : std::string(C.Expected) == "given" ? Given
                                                                      : Home + "/precessa";
    EXPECT_EQ(D.Dir, Expected);
    if (*C.MemoStart) {
      EXPECT_EQ(D.Memo.rfind(C.MemoStart, 0), 0u) << D.Memo;
      EXPECT_NE(D.Memo.find(Home + "/precessa/LogFiles"), std::string::npos) << D.Memo;
    } else {
      EXPECT_EQ(D.Memo, "");
    }
    // The user's folder is made only when it is chosen.
    EXPECT_EQ(fs::is_directory(Home + "/precessa"), std::string(C.Expected) == "home");
  }
}

TEST_F(DataFolderTest, TheMemoSaysWhyTheProgramsFolderIsNotUsed) {
  Folder("usr/share/precessa");
  const std::string Bin = Folder("usr/bin");
  EXPECT_EQ(ExeDirUnfit(Bin), "the program is installed in " + Bin);
  EXPECT_EQ(ChooseDataFolder("", Bin + "/", At("data")).Memo,
            "Logs in " + At("data") + "/precessa/LogFiles: the program is installed in " + Bin);
  if (!Root_()) {
    const std::string ReadOnly = Folder("readonly");
    MakeReadOnly(ReadOnly);
    EXPECT_EQ(ExeDirUnfit(ReadOnly), "the program's folder " + ReadOnly + " is not writable");
  }
  EXPECT_EQ(ExeDirUnfit(Folder("build")), "");
  EXPECT_EQ(ExeDirUnfit(At("gone")), "the program's folder " + At("gone") + " is not writable");
}

TEST_F(DataFolderTest, WithoutAUserFolderTheProgramsFolderStaysAndTheMemoSaysSo) {
  Folder("usr/share/precessa");
  const std::string Bin = Folder("usr/bin");

  const TDataFolder NoHome = ChooseDataFolder("", Bin, "");
  EXPECT_EQ(NoHome.Dir, Bin);
  EXPECT_EQ(NoHome.Memo, "No user data folder known and the program is installed in " + Bin + ": give --data-dir");

  // A file where the user's data home should be: the folder cannot be made, and the start-up's
  // "Err Dir Logfiles" follows; the console runs on.
  std::ofstream(At("blocked")) << "not a folder";
  const TDataFolder Blocked = ChooseDataFolder("", Bin, At("blocked"));
  EXPECT_EQ(Blocked.Dir, At("blocked") + "/precessa");
  EXPECT_EQ(Blocked.Memo.rfind("Can't make the data folder " + At("blocked") + "/precessa: ", 0), 0u) << Blocked.Memo;
}

// A console beside its simulator keeps apart from the pendulum's folder: simulated swings never
// join the real logs, and the demo parameters never become the real controller's.
TEST_F(DataFolderTest, ASimulatedConsoleKeepsItsOwnFolder) {
  Folder("usr/share/precessa");
  const std::string Bin = Folder("usr/bin");
  const std::string Build = Folder("build");
  const struct {
    const char* Name;
    std::string ExeDir, Given, Dir, Memo;
  } Cases[] = {
      {"build folder", Build, "", Build + "/Simulator", "Simulated pendulum: logs in " + Build + "/Simulator/LogFiles"},
      {"installed program", Bin, "", At("home") + "/precessa-simulator",
       "Simulated pendulum: logs in " + At("home") + "/precessa-simulator/LogFiles: the program is installed in " +
           Bin},
      {"--data-dir given", Bin, Folder("given"), At("given"), ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TDataFolder D = ChooseDataFolder(C.Given, C.ExeDir, At("home"), true);
    EXPECT_EQ(D.Dir, C.Dir);
    EXPECT_EQ(D.Memo, C.Memo);
    EXPECT_TRUE(fs::is_directory(D.Dir));
  }
  // The real folders stay untouched.
  EXPECT_FALSE(fs::exists(At("home") + "/precessa"));
  EXPECT_FALSE(fs::exists(Build + "/LogFiles"));
  // A pendulum of another period or tick keeps a folder of its own, so that the parameter file
  // a 4 s pendulum left is never taken for it.
  EXPECT_EQ(SimulatedFolderSuffix(4, 100), "");
  EXPECT_EQ(SimulatedFolderSuffix(4, 200), "-4s-200us");
  EXPECT_EQ(SimulatedFolderSuffix(2.5, 100), "-2.5s-100us");
  EXPECT_EQ(ChooseDataFolder("", Build, At("home"), true, SimulatedFolderSuffix(16, 200)).Dir,
            Build + "/Simulator-16s-200us");
  EXPECT_EQ(ChooseDataFolder("", Bin, At("home"), true, SimulatedFolderSuffix(16, 200)).Dir,
            At("home") + "/precessa-simulator-16s-200us");
}

// --data-dir makes its last folder when it is missing, never a missing parent: a mistyped path
// is named, and nothing is made.
TEST_F(DataFolderTest, AGivenFolderIsMadeOnlyAsItsPathsLastFolder) {
  Folder("there");
  std::ofstream(At("a-file")) << "not a folder";
  const struct {
    const char* Name;
    std::string Given;
    std::string Error;  // "" when the folder is there afterwards
  } Cases[] = {
      {"there already", At("there"), ""},
      {"there, with a slash", At("there") + "/", ""},
      {"the last folder missing", At("there/new"), ""},
      {"the last folder missing, with a slash", At("there/newer/"), ""},
      {"its parent missing", At("missing/deep/dir"),
       "--data-dir " + At("missing/deep/dir") + ": the folder " + At("missing/deep") +
           " does not exist (--data-dir makes only the last folder of its path)"},
      {"its parent a file", At("a-file/dir"),
       "--data-dir " + At("a-file/dir") + ": the folder " + At("a-file") +
           " is not a folder (--data-dir makes only the last folder of its path)"},
      {"a file", At("a-file"), "--data-dir " + At("a-file") + " is not a folder"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(MakeGivenDataFolder(C.Given), C.Error);
    if (C.Error.empty()) {
      EXPECT_TRUE(fs::is_directory(C.Given));
    }
  }
  EXPECT_FALSE(fs::exists(At("missing")));
  // A relative folder is made in the working folder, whose parent is there.
  const fs::path Before = fs::current_path();
  fs::current_path(At("there"));
  EXPECT_EQ(MakeGivenDataFolder("relative"), "");
  EXPECT_NE(MakeGivenDataFolder("no/such"), "");
  fs::current_path(Before);
  EXPECT_TRUE(fs::is_directory(At("there/relative")));
  EXPECT_FALSE(fs::exists(At("there/no")));
}

// One console holds a data folder; a second is told who holds it. The hold ends with the holder,
// also when it is killed, and a folder that cannot hold a lock file does not stop a console.
TEST_F(DataFolderTest, OneConsoleHoldsTheFolder) {
  const std::string Dir = At("data");  // not there yet: made by the first hold
  std::string Error;
  {
    TDataFolderLock First;
    ASSERT_TRUE(First.Take(Dir, Error)) << Error;
    TDataFolderLock Second;
    EXPECT_FALSE(Second.Take(Dir, Error));
    EXPECT_EQ(Error, "another console (process " + std::to_string(::getpid()) + ") uses the data folder " + Dir +
                         "; give a second one its own --data-dir");
  }
  TDataFolderLock AfterFirst;
  EXPECT_TRUE(AfterFirst.Take(Dir, Error)) << Error;
  EXPECT_FALSE(TDataFolderLock().Take(Dir, Error));

  // A console that is killed leaves its lock file behind, not its hold.
  const std::string Killed = Folder("killed");
  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    TDataFolderLock Held;
    std::string E;
    const char Byte = Held.Take(Killed, E) ? 'y' : 'n';
    if (::write(Ready[1], &Byte, 1) != 1) ::_exit(3);
    ::pause();
    ::_exit(0);
  }
  char Byte = 0;
  ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
  EXPECT_EQ(Byte, 'y');
  EXPECT_FALSE(TDataFolderLock().Take(Killed, Error));
  EXPECT_NE(Error.find("(process " + std::to_string(Child) + ")"), std::string::npos) << Error;
  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
  ::close(Ready[0]);
  ::close(Ready[1]);
  EXPECT_TRUE(fs::exists(Killed + "/LogFiles/precessa.lock"));
  EXPECT_TRUE(TDataFolderLock().Take(Killed, Error)) << Error;

  if (!Root_()) {
    const std::string ReadOnly = Folder("readonly");
    MakeReadOnly(ReadOnly);
    EXPECT_TRUE(TDataFolderLock().Take(ReadOnly, Error));
  }
}

}  // namespace
