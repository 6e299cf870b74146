// The precessa-report program as a user runs it: exit status, messages and its default folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "log_writer.h"

namespace {

namespace fs = std::filesystem;

struct TProgramRun {
  int Status;
  std::string Output;  // stdout and stderr
};

// Runs the program in the folder Cwd with the arguments (already quoted for the shell).
TProgramRun RunProgram(const fs::path& Cwd, const std::string& Arguments) {
  const std::string Command = "cd '" + Cwd.string() + "' && '" PRECESSA_REPORT_PROGRAM "' " + Arguments + " 2>&1";
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  TProgramRun R{-1, ""};
  if (!Pipe) return R;
  char Buffer[4096];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) R.Output.append(Buffer, Got);
  const int Status = ::pclose(Pipe);
  R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return R;
}

TEST(ReportProgram, ExitStatusMessagesAndANewDefaultFolderEachRun) {
  TTempDir Dir;
  TLogWriter W(Dir.Str());
  const TLocalTime Start{2026, 3, 10, 9, 0, 0, 0};
  W.NewSet(Start);
  for (int K = 1; K <= 100; ++K) W.Swing(After(Start, 4.0 * K), 100 - K * 0.0133);
  const std::string Logs = "'" + W.Folder() + "'";

  const TProgramRun First = RunProgram(Dir.Path(), "--latitude 50 " + Logs);
  EXPECT_EQ(First.Status, 0) << First.Output;
  EXPECT_NE(First.Output.find("100 swing records from 1 data log: precessa-report/report.html"), std::string::npos)
      << First.Output;
  const TProgramRun Second = RunProgram(Dir.Path(), "--latitude 50 " + Logs);
  EXPECT_EQ(Second.Status, 0) << Second.Output;
  EXPECT_TRUE(fs::exists(Dir.Path() / "precessa-report" / "report.html"));
  EXPECT_TRUE(fs::exists(Dir.Path() / "precessa-report-2" / "swings.csv"));

  struct TCase {
    std::string Arguments;
    int Status;
    std::string Message;
  } Cases[] = {
      {"--help", 0,
       "Usage: precessa-report [--latitude DEG] [--tick-length US] [--out DIR] [--from TIME] [--to TIME] [--no-replay] "
       "[--swings plain|gzip|none] PATH..."},
      {"", 2, "precessa-report: no data log or folder given"},
      {"--latitude 100 " + Logs, 2, "--latitude wants degrees from -90 to 90"},
      // The event log named as a data log: not one, so nothing is readable.
      {"--out empty '" + W.Logging.EventLogFileName + "'", 1, "no readable swing record in 1 data log"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Arguments);
    const TProgramRun R = RunProgram(Dir.Path(), C.Arguments);
    EXPECT_EQ(R.Status, C.Status);
    EXPECT_NE(R.Output.find(C.Message), std::string::npos) << R.Output;
  }
}

}  // namespace
