/*
 * Tests a bounded backlog of log lines that could not be written. Each kept line carries its file
 * and kind. Past a line or byte bound, PMS lines are dropped first and then the oldest line of any
 * other kind. WriteOut passes the kept lines in order to a writer callback, removes the ones it
 * accepts and returns how many it wrote. When one file's write fails, that line and every later
 * line of the same file stay behind, while other files go on.
 */
#include "logging/log_backlog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The newline is appended here, so the byte bound counts it; the last member keeps its default.
TKeptLine Line(const std::string& File, const std::string& Text, TLogLineKind Kind = TLogLineKind::Data) {
  return {File, Text + "\n", Kind, {}};
}

// Writes every line but those of the files in Failing; records what it wrote.
struct TWriter {
  std::set<std::string> Failing;
  std::vector<std::string> Written;
  bool operator()(const TKeptLine& L) {
    if (Failing.count(L.FileName)) return false;
    // Drops the trailing newline and prefixes the file, so line "d1\n" of file "a" is recorded as
    // "a:d1".
    Written.push_back(L.FileName + ":" + L.Line.substr(0, L.Line.size() - 1));
    return true;
  }
};

struct TBoundCase {
  const char* Name;
  size_t MaxLines;
  size_t MaxBytes;
  std::vector<TKeptLine> Kept;
  std::vector<std::string> Left;  // written out afterwards, in order
  uint64_t Dropped;
};

// Bytes count the newline: "d1\n" is 3 bytes.
TEST(LogBacklog, TheBoundDropsPositionSensorLinesFirstThenTheOldestOfAnyOtherFile) {
  using K = TLogLineKind;
  // In the byte case, three 3-byte lines total 9 bytes, which exceeds the bound of 7, so d1 goes
  // and 6 bytes remain. In "PMS before older data", five lines exceed the bound of 3, so both PMS
  // lines go even though d1 is older.
  const TBoundCase Cases[] = {
      {"within the bound", 4, 100, {Line("a", "d1"), Line("b", "e1", K::Event)}, {"a:d1", "b:e1"}, 0},
      {"lines: oldest goes", 2, 100, {Line("a", "d1"), Line("a", "d2"), Line("a", "d3")}, {"a:d2", "a:d3"}, 1},
      {"bytes: oldest goes", 100, 7, {Line("a", "d1"), Line("a", "d2"), Line("a", "d3")}, {"a:d2", "a:d3"}, 1},
      {"PMS before older data",
       3,
       100,
       {Line("a", "d1"), Line("p", "p1", K::PMS), Line("a", "d2"), Line("p", "p2", K::PMS), Line("b", "e1", K::Event)},
       {"a:d1", "a:d2", "b:e1"},
       2},
      {"no PMS left: data goes",
       2,
       100,
       {Line("p", "p1", K::PMS), Line("a", "d1"), Line("a", "d2")},
       {"a:d1", "a:d2"},
       1},
      {"one line over the byte bound", 10, 2, {Line("a", "d1")}, {}, 1},
      {"swing rows go after PMS",
       2,
       100,
       {Line("r", "r1", K::Row), Line("p", "p1", K::PMS), Line("a", "d1", K::Record)},
       {"r:r1", "a:d1"},
       1},
      {"swing rows and records: oldest goes",
       2,
       100,
       {Line("r", "r1", K::Row), Line("a", "d1", K::Record), Line("r", "r2", K::Row)},
       {"a:d1", "r:r2"},
       1},
  };
  for (const TBoundCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogBacklog Backlog(C.MaxLines, C.MaxBytes);
    for (const TKeptLine& L : C.Kept) Backlog.Keep(L);
    EXPECT_EQ(Backlog.Dropped(), C.Dropped);
    // The bounds hold after all the lines have been kept, not only at the end of writing.
    EXPECT_LE(Backlog.Lines(), C.MaxLines);
    EXPECT_LE(Backlog.Bytes(), C.MaxBytes);
    TWriter Writer;
    // With a writer that never fails, every kept line goes out, and the backlog ends empty with
    // zero bytes.
    EXPECT_EQ(Backlog.WriteOut(std::ref(Writer)), C.Left.size());
    EXPECT_EQ(Writer.Written, C.Left);
    EXPECT_TRUE(Backlog.Empty());
    EXPECT_EQ(Backlog.Bytes(), 0u);
  }
}

// A file that still fails keeps its line and every later line of it; other files go on.
TEST(LogBacklog, AFailingFileHoldsBackOnlyItsOwnLaterLines) {
  TLogBacklog Backlog;
  for (const char* T : {"a1", "b1", "a2", "b2", "a3"}) Backlog.Keep(Line(std::string(1, T[0]), T));
  EXPECT_TRUE(Backlog.HoldsFile("a"));

  TWriter Writer;
  Writer.Failing = {"a"};
  // File "a" fails, so only b1 and b2 are written; a1, a2 and a3 stay in the backlog.
  EXPECT_EQ(Backlog.WriteOut(std::ref(Writer)), 2u);
  EXPECT_EQ(Writer.Written, (std::vector<std::string>{"b:b1", "b:b2"}));
  EXPECT_FALSE(Backlog.HoldsFile("b"));
  EXPECT_TRUE(Backlog.HoldsFile("a"));

  // Writes that fail after the first success leave the rest in order.
  int Budget = 1;
  std::vector<std::string> Next;
  // This writer accepts one line and then fails. The oldest held line, a1, is written, a2 and a3
  // stay in order, and the call returns 1.
  EXPECT_EQ(Backlog.WriteOut([&](const TKeptLine& L) {
    if (Budget-- <= 0) return false;
    Next.push_back(L.Line);
    return true;
  }),
            1u);
  EXPECT_EQ(Next, std::vector<std::string>{"a1\n"});
  Writer.Failing.clear();
  Writer.Written.clear();
  // a4 is kept behind a2 and a3, so once writing works the three lines come out in that order.
  Backlog.Keep(Line("a", "a4"));
  Backlog.WriteOut(std::ref(Writer));
  EXPECT_EQ(Writer.Written, (std::vector<std::string>{"a:a2", "a:a3", "a:a4"}));
  EXPECT_FALSE(Backlog.HoldsFile("a"));
}

}  // namespace
