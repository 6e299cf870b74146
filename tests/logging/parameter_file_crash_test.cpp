// "Parameters.txt" under a crash: a writer process is killed at random points while it replaces
// the file again and again; whoever reads the file afterwards finds the old or the new one, whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "logging/parameter_file.h"
#include "support/temp_dir.h"

namespace {

std::string ReadWhole(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

// Two parameter files of different lengths: 27 lines each.
std::string ParameterText(int Variant) {
  std::string Text;
  for (int Line = 0; Line < 27; ++Line)
    Text +=
        Variant == 0 ? std::to_string(Line * 7) + "\n" : " 3.5000000000000000E+00" + std::to_string(Line % 10) + "\n";
  return Text;
}

TEST(ParameterFileCrash, KilledWriterLeavesTheOldOrTheNewFileWhole) {
  TTempDir Dir;
  const std::string FileName = Dir.Str() + "Parameters.txt";
  const std::string Texts[] = {ParameterText(0), ParameterText(1)};
  ReplaceFileAtomically(FileName, Texts[0]);

  std::mt19937 Random(20251102);
  int Old = 0, New = 0;
  for (int Kill = 0; Kill < 150; ++Kill) {
    const pid_t Writer = ::fork();
    ASSERT_GE(Writer, 0);
    if (Writer == 0) {
      // Writes the other text, then the first again, and so on until killed.
      for (int K = 1;; ++K) {
        try {
          ReplaceFileAtomically(FileName, Texts[K % 2]);
        } catch (...) {
          ::_exit(3);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(Random)));
    ::kill(Writer, SIGKILL);
    int Status = 0;
    ASSERT_EQ(::waitpid(Writer, &Status, 0), Writer);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the writer stopped on its own: " << WEXITSTATUS(Status);

    const std::string Found = ReadWhole(FileName);
    ASSERT_TRUE(Found == Texts[0] || Found == Texts[1]) << "after kill " << Kill << ": \"" << Found << "\"";
    (Found == Texts[0] ? Old : New)++;
  }
  // The kills fell at both kinds of moment.
  EXPECT_GT(Old, 0);
  EXPECT_GT(New, 0);
}

}  // namespace
