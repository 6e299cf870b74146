// The exchange cycle against a controller that repeats, delays, restarts, cuts or pads its
// reports: what is handled, what is only counted, and the lines that say so.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console_internals.h"
#include "console_rig.h"
#include "logging/clock.h"
#include "logging/text_format.h"
#include "processing/parameter_listing.h"

namespace {

class LinkFaultsTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override {
    Start();
    TConsoleInternals::Parameters(Console).Drive_SyncMode = Drive_SyncByCenter_Cap;
    TalkOn();
    Tick();
    Peer.ReceiveCommand();
  }
  // A report numbered Number; North tells one report's fields from another's.
  static std::string Report(uint8_t Number, uint16_t North = 700, uint32_t Status = 0) {
    return TReportBuilder().Status(Status).Number(Number).Word(ReportOffset::ADC_North, North).AsString();
  }
  // The controller answers the last command with Datagram; the next tick takes it in.
  void Exchange(const std::string& Datagram) {
    Peer.Reply(Datagram);
    Tick();
    Peer.DrainCommands();
  }
  size_t CountEvents(const std::string& Prefix) const {
    const auto Ev = Events();
    return static_cast<size_t>(
        std::count_if(Ev.begin(), Ev.end(), [&](const std::string& E) { return E.starts_with(Prefix); }));
  }
  size_t CountMemo(const std::string& Prefix) const {
    const auto& M = Console.Form().Memo.Lines();
    return static_cast<size_t>(
        std::count_if(M.begin(), M.end(), [&](const std::string& L) { return L.starts_with(Prefix); }));
  }
  const TLinkAccounting& A() const { return Console.Accounting(); }
};

// A repeated report carrying the second half swing's centre pass would write the swing's record
// a second time and measure the next period against the wrong pass.
TEST_F(LinkFaultsTest, RepeatedOrLateReportIsCountedAndLoggedButNotHandled) {
  Exchange(Report(40, 700));
  const std::string Pass = TReportBuilder()
                               .Status(sbSeenCenter_Cap)
                               .Number(41)
                               .Word(ReportOffset::TPassCenter_Cap, 1500)
                               .Word(ReportOffset::ADC_North, 701)
                               .AsString();
  Exchange(Pass);
  ASSERT_EQ(Console.Logging().DataRecords, 1u);
  ASSERT_EQ(Console.Image().PrevTPassCenter_Cap, 1500);
  Exchange(Report(42, 702));
  const uint8_t InCount = Console.Image().InCount;

  const struct {
    const char* What;
    std::string Datagram;
    const char* Line;
  } Cases[] = {
      {"the pass report repeated", Pass, "Late Message nr=  41 last=  42"},
      {"same number as the last", Report(42, 900), "Late Message nr=  42 last=  42"},
      {"127 behind", Report(171, 900, sbSeenCenter_Cap), "Late Message nr= 171 last=  42"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const uint64_t Late = A().Late;
    Exchange(C.Datagram);
    EXPECT_EQ(A().Late, Late + 1);
    EXPECT_EQ(Events().back(), C.Line);
    EXPECT_EQ(Console.Form().TbxNorth.Text, " 702");
    EXPECT_EQ(Console.Image().InCount, InCount);
    EXPECT_EQ(Console.Logging().DataRecords, 1u);
    EXPECT_EQ(Console.Image().PrevTPassCenter_Cap, 1500);
    EXPECT_EQ(Console.Image().PrevMessageNumber, 43);
  }
  // Memo mode "None": the event log only.
  EXPECT_EQ(CountMemo("Late Message"), 0u);
  EXPECT_EQ(CountEvents("Missed Message"), 0u);  // the first report since Talk, 40, sets the expectation

  // While a memo mode shows the passes, the memo gets the line too.
  Console.Dispatch([this] { Console.Form().RBMemoShowTDiffCenter_Cap.SetChecked(true); });
  Exchange(Report(41));
  EXPECT_EQ(Console.Form().Memo.Lines().back(), "Late Message nr=  41 last=  42");

  // The next fresh report is handled as usual, without a missed-message line.
  Exchange(Report(43, 703));
  EXPECT_EQ(Console.Form().TbxNorth.Text, " 703");
  EXPECT_EQ(CountEvents("Missed Message"), 0u);
  EXPECT_EQ(A().Handled, 4u);
  EXPECT_EQ(A().Late, 4u);
  EXPECT_EQ(A().Missed, 0u);
}

TEST_F(LinkFaultsTest, RestartedControllerIsFollowedAfterThreeReportsInARow) {
  for (uint8_t N = 98; N <= 100; ++N) Exchange(Report(N));
  ASSERT_EQ(A().Handled, 3u);
  // "Reset FW": the controller counts from 0 again, 100 behind (from 128 or more, 0 would be
  // ahead and simply handled).
  Exchange(Report(0, 800));
  Exchange(Report(1, 801));
  EXPECT_EQ(Console.Form().TbxNorth.Text, " 700");
  Exchange(Report(2, 802));
  EXPECT_EQ(Console.Form().TbxNorth.Text, " 802");
  Exchange(Report(3, 803));
  EXPECT_EQ(Console.Form().TbxNorth.Text, " 803");

  const auto Ev = Events();
  const auto First = std::find(Ev.begin(), Ev.end(), "Late Message nr=   0 last= 100");
  ASSERT_NE(First, Ev.end());
  EXPECT_EQ(*(First + 1), "Late Message nr=   1 last= 100");
  EXPECT_EQ(*(First + 2), "Sequence restarted at nr=   2");
  EXPECT_EQ(First + 3, Ev.end());  // no missed-message line for the jump, none for 3
  EXPECT_EQ(Console.Form().Memo.Lines().back(), "Sequence restarted at nr=   2");
  EXPECT_EQ(A().Handled, 5u);
  EXPECT_EQ(A().Late, 2u);
  EXPECT_EQ(A().Missed, 0u);
}

TEST_F(LinkFaultsTest, ForwardGapsCountTheMissedReportsAndMissedPassesAreCounted) {
  Exchange(Report(10));
  Exchange(Report(13, 700, sbMissedCenter_Cap | sbMissedRim2_Mag));
  Exchange(Report(140, 700, sbMissedCenter_Mag | sbMissedCenter_Cap));  // 126 reports lost
  Exchange(Report(1, 700, sbMissedRim1_Mag));                           // 116 more, across the wrap
  EXPECT_EQ(A().Missed, 2u + 126u + 116u);
  EXPECT_EQ(CountEvents("Missed Message"), 3u);  // none for the first report, 10
  EXPECT_EQ(A().MissedCenter_Cap, 2u);
  EXPECT_EQ(A().MissedCenter_Mag, 1u);
  EXPECT_EQ(A().MissedRim1_Mag, 1u);
  EXPECT_EQ(A().MissedRim2_Mag, 1u);
  EXPECT_EQ(A().LastHandledMs, LocalClockMs(Clock));
}

TEST_F(LinkFaultsTest, PaddedReportIsDecodedFromItsFirst76Bytes) {
  const std::string Padded[] = {Report(0, 711) + std::string(1, '\xFF'), Report(1, 712) + std::string(52, 'x'),
                                Report(2, 713) + std::string(1000, '\0')};
  for (const std::string& D : Padded) {
    SCOPED_TRACE(D.size());
    const uint64_t Handled = A().Handled;
    Exchange(D);
    EXPECT_EQ(A().Handled, Handled + 1);
    EXPECT_EQ(Console.Form().TbxNorth.Text, Fmt("%4d", 711 + static_cast<int>(Handled)));
    EXPECT_EQ(Console.Form().TbxInMessageLength.Text, " 75");
  }
  EXPECT_EQ(A().Ignored(), 0u);
  EXPECT_EQ(CountEvents("Missed Message"), 0u);
}

TEST_F(LinkFaultsTest, IgnoredDatagramsAreCountedByReasonAndToldAtMostOnceAMinute) {
  Exchange(Report(0, 700));
  const std::string Report1 = Report(1, 900);
  Exchange(Report1.substr(0, 75));  // too short, first byte fine
  EXPECT_EQ(Events().back(), "Ignored 1 datagrams: 1 too short, 0 wrong first byte");
  EXPECT_EQ(Console.Form().Memo.Lines().back(), Events().back());
  Exchange("\x4A" + Report1.substr(1));              // 74
  Exchange("\x4C" + Report1.substr(1) + "padding");  // 76
  Exchange("");                                      // an empty datagram
  Exchange(std::string(1, '\x4B'));
  EXPECT_EQ(CountEvents("Ignored"), 1u);  // within the minute
  EXPECT_EQ(Console.Form().TbxNorth.Text, " 700");
  EXPECT_EQ(A().IgnoredTooShort, 3u);
  EXPECT_EQ(A().IgnoredWrongFirstByte, 2u);

  // The minute over, the next tick tells what came since, even with nothing arriving.
  Clock.Set(TLocalTime{2025, 11, 2, 14, 6, 9, 123});
  Tick();
  EXPECT_EQ(CountEvents("Ignored 4 datagrams: 2 too short, 2 wrong first byte"), 1u);
  Clock.Set(TLocalTime{2025, 11, 2, 14, 8, 0, 0});
  Tick();
  EXPECT_EQ(CountEvents("Ignored"), 2u);  // nothing new, no line

  // Every datagram is exactly one of handled, late or ignored.
  Exchange(Report1);
  Exchange(Report1);
  EXPECT_EQ(A().Handled, 2u);
  EXPECT_EQ(A().Late, 1u);
  EXPECT_EQ(A().Received(), 8u);
}

// The hex view shows the bytes after the length byte: the report's bytes 1 to 75, by content.
TEST_F(LinkFaultsTest, HexViewShowsTheBytesAfterTheLengthByte) {
  TReportBuilder R;
  for (int K = 1; K < 76; ++K) R.Byte(K, static_cast<uint8_t>(K * 3));
  R.Number(0);
  Exchange(R.AsString());
  std::string Expected;
  for (int K = 1; K <= 75; ++K) Expected += Fmt("%02X:", R.Bytes[static_cast<size_t>(K)]);
  EXPECT_EQ(Console.Form().TbxInMessage.Text, Expected);
  EXPECT_EQ(Console.Form().TbxInMessage.Text.substr(0, 9), "03:06:09:");
  EXPECT_EQ(Console.Form().TbxInMessage.Text.substr(Expected.size() - 3), "E1:");  // byte 75

  // A short datagram with first byte 10 shows bytes 1..10 of the buffer.
  Exchange(std::string("\x0A\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 12));
  EXPECT_EQ(Console.Form().TbxInMessage.Text, "01:02:03:04:05:06:07:08:09:0A:");
}

// One story of the missed reports: each "Missed Message nr= N prev= P" line, in the event log and
// the memo alike, stands for N - P reports lost (modulo 256), and together they make the count
// that precessa_missed_messages_total shows. A console that has heard nothing since "Talk" went on
// expects no number: the first report, at start or after talking again, counts none and writes
// no line, whatever the controller counted meanwhile.
TEST(LinkMissedReports, TheLinesAndTheCountTellOneStory) {
  constexpr int TalkAgain = -1;
  const struct {
    const char* What;
    std::vector<int> Steps;  // report numbers, or TalkAgain: "Talk" off and on
    uint64_t Missed;
    size_t Lines;
  } Cases[] = {
      {"a simulator already running", {64, 65, 66}, 0, 0},
      {"a gap after the first", {64, 67}, 2, 1},
      {"across the wrap", {250, 2}, 7, 1},
      {"talking again after a pause", {10, 11, TalkAgain, 200, 201}, 0, 0},
      {"a gap after talking again", {10, TalkAgain, 50, 52, 53, 60}, 7, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TConsoleRig Rig;
    Rig.Start();
    Rig.TalkOn();
    Rig.Tick();
    Rig.Peer.DrainCommands();
    for (const int Step : C.Steps) {
      if (Step == TalkAgain) {
        Rig.TalkOff();
        Rig.TalkOn();
      } else {
        Rig.Peer.Reply(TReportBuilder().Number(static_cast<uint8_t>(Step)).AsString());
      }
      Rig.Tick();
      Rig.Peer.DrainCommands();
    }
    const auto Gaps = [](const std::vector<std::string>& Lines, size_t& Count) {
      uint64_t Sum = 0;
      Count = 0;
      for (const std::string& L : Lines) {
        int Number = 0, Prev = 0;
        if (std::sscanf(L.c_str(), "Missed Message nr= %d prev= %d", &Number, &Prev) != 2) continue;
        Sum += static_cast<uint8_t>(Number - Prev);
        ++Count;
      }
      return Sum;
    };
    size_t EventLines = 0, MemoLines = 0;
    EXPECT_EQ(Gaps(Rig.Events(), EventLines), C.Missed);
    EXPECT_EQ(Gaps(Rig.Console.Form().Memo.Lines(), MemoLines), C.Missed);
    EXPECT_EQ(EventLines, C.Lines);
    EXPECT_EQ(MemoLines, C.Lines);
    EXPECT_EQ(Rig.Console.Accounting().Missed, C.Missed);
    EXPECT_EQ(Rig.Console.Accounting().Handled,
              C.Steps.size() - static_cast<size_t>(std::count(C.Steps.begin(), C.Steps.end(), TalkAgain)));
  }
}

TEST(LinkTalkOn, EventLogHasTalkOnThenTheParameterBlockThenTheClearedCompass) {
  TConsoleRig Rig;
  Rig.Start();
  const size_t Before = Rig.Events().size();
  Rig.TalkOn();
  const auto Ev = Rig.Events();
  std::vector<std::string> Expected{"Talk On"};
  for (const std::string& L : ParameterListing(Rig.Console.Parameters(), Rig.Console.Image())) Expected.push_back(L);
  Expected.push_back("ClearCompass Click");
  // The defaults time the drive by the Charron ring with both centre-pass detectors off.
  Expected.push_back(NoSwingLinePrefix + NoSwingReason(Rig.Console.Parameters()));
  ASSERT_EQ(Expected.size(), 34u);
  EXPECT_EQ(std::vector<std::string>(Ev.begin() + static_cast<std::ptrdiff_t>(Before), Ev.end()), Expected);
}

}  // namespace
