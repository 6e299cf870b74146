// "Parameters.txt" under a crash: a writer process is killed at random points while it replaces
// the file again and again; whoever reads the file afterwards finds the old or the new one, whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Reads one progress byte from the writer; false when the pipe closed.
bool AwaitReplacement(int Fd) {
  char Byte = 0;
  for (;;) {
    const ssize_t N = ::read(Fd, &Byte, 1);
    if (N == 1) return true;
    if (N < 0 && errno == EINTR) continue;
    return false;
  }
}

TEST(ParameterFileCrash, KilledWriterLeavesTheOldOrTheNewFileWhole) {
  TTempDir Dir;
  const std::string FileName = Dir.Str() + "Parameters.txt";
  const std::string Texts[] = {ParameterText(0), ParameterText(1)};
  ReplaceFileAtomically(FileName, Texts[0]);

  // The kills are paced by the writer's own progress, not by a guess at the disk's speed: the
  // writer reports each finished replacement through a pipe, the test lets it finish a random
  // number of them, then kills it at a random moment within about one more.
  std::mt19937 Random(20251102);
  int Old = 0, New = 0;
  for (int Kill = 0; Kill < 150; ++Kill) {
    int Progress[2];
    ASSERT_EQ(::pipe(Progress), 0);
    const pid_t Writer = ::fork();
    ASSERT_GE(Writer, 0);
    if (Writer == 0) {
      ::close(Progress[0]);
      // Writes the other text, then the first again, and so on until killed.
      for (int K = 1;; ++K) {
        try {
          ReplaceFileAtomically(FileName, Texts[K % 2]);
        } catch (...) {
          ::_exit(3);
        }
        const char Byte = 'r';
        if (::write(Progress[1], &Byte, 1) != 1) ::_exit(4);
      }
    }
    ::close(Progress[1]);
    const int Finished = std::uniform_int_distribution<int>(2, 5)(Random);
    auto Last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration Period{};
    for (int K = 0; K < Finished; ++K) {
      ASSERT_TRUE(AwaitReplacement(Progress[0])) << "the writer stopped before replacement " << K + 1;
      const auto Now = std::chrono::steady_clock::now();
      Period = Now - Last;
      Last = Now;
    }
    const auto PeriodUs = std::chrono::duration_cast<std::chrono::microseconds>(Period).count();
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long long>(0, PeriodUs + PeriodUs / 2)(Random)));
    ::kill(Writer, SIGKILL);
    ::close(Progress[0]);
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
