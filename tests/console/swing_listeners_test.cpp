// Swing records reach every listener that joined: the console's own precession monitor first, a
// listener that joins while the console runs from its first record on, and one that left no more.

#include <filesystem>
#include <string>
#include <vector>

#include "console/console_internals.h"
#include "console_rig.h"

namespace {

class SwingListenersTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override {
    Start();
    // The swings the monitor counts since talking started.
    TalkOn();
  }
  // One swing record, as position processing writes it at the second centre pass.
  void Record() {
    Console.Dispatch([this] { TConsoleInternals::Logging(Console).LogData(); });
  }
  // Settling or not, every swing reaches the monitor.
  int MonitorSwings() const {
    const TPrecessionSpanFigures& Talk = Console.PrecessionFigures().Spans[SpanSinceTalk];
    return Talk.Measured.Swings + Talk.SettlingSwings;
  }
};

TEST_F(SwingListenersTest, AListenerJoinedLateHearsEveryLaterRecord) {
  Record();
  Record();
  std::vector<uint64_t> Heard;  // the records written when the listener ran
  Console.SwingListeners().Join([&] { Heard.push_back(Console.Logging().DataRecords); });
  for (int K = 0; K < 5; ++K) Record();
  EXPECT_EQ(Heard, (std::vector<uint64_t>{3, 4, 5, 6, 7}));
  // The monitor and the row file that joined at construction heard all seven.
  EXPECT_EQ(MonitorSwings(), 7);
  EXPECT_EQ(Console.SwingRecorder().RowLog().Rows(), 7u);
}

TEST_F(SwingListenersTest, ALeftListenerHearsNothingMoreAndTheOthersStay) {
  int First = 0;
  int Second = 0;
  const auto Token = Console.SwingListeners().Join([&] { ++First; });
  Console.SwingListeners().Join([&] { ++Second; });
  Record();
  Console.SwingListeners().Leave(Token);
  Record();
  EXPECT_EQ(First, 1);
  EXPECT_EQ(Second, 2);
  EXPECT_EQ(MonitorSwings(), 2);
}

// A listener may join or leave the list while a record is told: the change counts from the next
// record on, and the record being told reaches everyone who was there.
TEST_F(SwingListenersTest, JoiningAndLeavingWhileARecordIsToldCountsFromTheNext) {
  TSwingListeners& L = Console.SwingListeners();
  int Joined = 0;
  int Leaving = 0;
  TSwingListeners::TToken LeavingToken = 0;
  bool Once = false;
  L.Join([&] {
    if (Once) return;
    Once = true;
    L.Join([&] { ++Joined; });
    L.Leave(LeavingToken);
  });
  LeavingToken = L.Join([&] { ++Leaving; });
  Record();
  EXPECT_EQ(Joined, 0);
  EXPECT_EQ(Leaving, 1);
  Record();
  EXPECT_EQ(Joined, 1);
  EXPECT_EQ(Leaving, 1);
}

// A record that cannot be written still happened: its listeners hear of it, and the error reaches
// the memo as always.
TEST_F(SwingListenersTest, ARecordThatCannotBeWrittenIsStillHeard) {
  int Heard = 0;
  Console.SwingListeners().Join([&] { ++Heard; });
  std::vector<std::string> Errors;
  Console.OnError = [&](const std::string& Message) { Errors.push_back(Message); };
  std::filesystem::remove(Console.Logging().LogFileName);
  std::filesystem::create_directory(Console.Logging().LogFileName);  // a folder where the log was
  Record();
  EXPECT_EQ(Heard, 1);
  EXPECT_EQ(Errors.size(), 1u);
}

}  // namespace
