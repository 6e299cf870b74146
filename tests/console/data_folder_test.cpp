#include "console/data_folder.h"

#include <gtest/gtest.h>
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

}  // namespace
