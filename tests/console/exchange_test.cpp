/*
 * Drives the console's timed exchange with a peer through TConsoleRig. Once Talk is on, each Tick
 * first takes in whatever report waits in the console's socket and then sends one 40-byte command,
 * so a reply made after one tick is handled on the next. The tests check the form's count, length
 * and hex fields, the decoded image, the command word's one-shot bits, missed-message lines, Talk
 * switching the socket and panels, and daily log file names. SetUp starts the rig before every
 * test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "console/console_internals.h"
#include "console_rig.h"

namespace {

class ExchangeTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override { Start(); }
  const TFormMain& F() const { return Console.Form(); }
  std::string Report(uint8_t Number, uint32_t Status = 0) const {
    // Every report carries ADC_North 700, so TbxNorth shows " 700" once any report has been
    // decoded; a Status of 0x100 is what comes back as HalfSwing.
    return TReportBuilder().Status(Status).Number(Number).Word(ReportOffset::ADC_North, 700).AsString();
  }
};

TEST_F(ExchangeTest, NothingIsSentUntilTalkIsTicked) {
  Tick();
  Tick();
  // The argument bounds the wait, and an empty string means no command arrived; the count field
  // still shows its start-up text because nothing was sent.
  EXPECT_EQ(Peer.ReceiveCommand(50), "");
  EXPECT_EQ(F().TbxCurrentTime.Text, "14:05:09");
  EXPECT_EQ(F().TbxOutMessageCount.Text, "OutCnt");
  EXPECT_EQ(F().TbxArduinoIP.Text, "127.0.0.1");
}

TEST_F(ExchangeTest, FirstTickTimesOutAndStillSendsTheStoreRequest) {
  TalkOn();
  Tick();
  // Nothing was waiting to be received, so the length field shows 0, padded to three characters
  // like every counter field.
  EXPECT_EQ(F().TbxInMessageLength.Text, "  0");
  EXPECT_EQ(F().TbxInMessage.Text, "");
  const std::string First = Peer.ReceiveCommand();
  ASSERT_EQ(First.size(), 40u);
  EXPECT_TRUE(CommandWord(First) & StoreInEEPROMBit);
  EXPECT_EQ(F().TbxOutMessageLength.Text, " 40");
  EXPECT_EQ(F().TbxOutMessageCount.Text, "  1");
  EXPECT_EQ(F().TbxOutMessage.Text, BytesViewHex(First, 40));
  EXPECT_EQ(F().TbxInMessageCount.Text, "InCnt");  // nothing accepted yet

  // The store request went out once.
  Tick();
  // The following command has StoreInEEPROMBit clear, so each Talk On raises the store request for
  // exactly one command.
  EXPECT_FALSE(CommandWord(Peer.ReceiveCommand()) & StoreInEEPROMBit);
}

TEST_F(ExchangeTest, EachTickHandlesTheAnswerToThePreviousCommand) {
  TalkOn();
  for (uint8_t N = 0; N < 5; ++N) {
    Tick();
    ASSERT_EQ(Peer.ReceiveCommand().size(), 40u);
    // N is even for 0, 2 and 4, so the last report, number 4, leaves HalfSwing set.
    Peer.Reply(Report(N, N % 2 == 0 ? 0x100 : 0));  // waits in the console's socket for the next tick
  }
  // The sixth tick takes in the fifth reply, giving five accepted reports and six commands sent.
  Tick();
  EXPECT_EQ(Console.Image().InCount, 5);
  EXPECT_EQ(F().TbxInMessageCount.Text, "  5");
  // The length field shows the report's first byte, 75, and the hex view uses three characters per
  // byte: 75 × 3 = 225.
  EXPECT_EQ(F().TbxInMessageLength.Text, " 75");
  EXPECT_EQ(F().TbxInMessage.Text.size(), 225u);
  EXPECT_EQ(Console.Image().MessageNumber, 4);
  EXPECT_TRUE(Console.Image().HalfSwing);  // the fifth report's status
  EXPECT_EQ(F().TbxNorth.Text, " 700");
  EXPECT_EQ(F().TbxOutMessageCount.Text, "  6");
  // Numbers 0 to 4 arrive without a gap, so no missed-message line may appear in the memo.
  const auto Missed = std::count_if(F().Memo.Lines().begin(), F().Memo.Lines().end(),
                                    [](const std::string& L) { return L.starts_with("Missed Message"); });
  EXPECT_EQ(Missed, 0);
}

TEST_F(ExchangeTest, RequestsRaisedWhileNotTalkingGoOutWithTheFirstMessage) {
  // Both requests are raised before Talk, and the tick without Talk sends nothing. They stay
  // pending and go out together in the first command after Talk On.
  Console.Dispatch([&] { Console.Form().ButtResetArduino.Click(); });
  Console.Dispatch([&] { Console.Form().ButtReSync4.Click(); });
  Tick();
  TalkOn();
  Tick();
  const uint32_t Word = CommandWord(Peer.ReceiveCommand());
  EXPECT_TRUE(Word & ResetArduinoBit);
  EXPECT_TRUE(Word & ForceResyncBit);
  Tick();
  const uint32_t Next = CommandWord(Peer.ReceiveCommand());
  // Both bits are one-shot: the command after the one that carried them has them clear.
  EXPECT_FALSE(Next & ResetArduinoBit);
  EXPECT_FALSE(Next & ForceResyncBit);
}

TEST_F(ExchangeTest, CountersWrapFrom255To0) {
  TalkOn();
  // With OutCount at 254, the next send shows 255 and the send after that wraps to 0. With InCount
  // at 255, the next accepted report wraps it to 0.
  TConsoleInternals::Image(Console).OutCount = 254;
  TConsoleInternals::Image(Console).InCount = 255;
  Tick();
  Peer.ReceiveCommand();
  EXPECT_EQ(F().TbxOutMessageCount.Text, "255");
  Peer.Reply(Report(0));
  Tick();
  EXPECT_EQ(F().TbxOutMessageCount.Text, "  0");
  EXPECT_EQ(F().TbxInMessageCount.Text, "  0");
}

TEST_F(ExchangeTest, SilentControllerShowsLengthZeroAndInCountStops) {
  TalkOn();
  Tick();
  Peer.ReceiveCommand();
  Peer.Reply(Report(0));
  Tick();
  EXPECT_EQ(Console.Image().InCount, 1);
  // The silent ticks that follow must add no event-log lines.
  const size_t EventsBefore = Events().size();
  for (int K = 0; K < 3; ++K) Tick();
  EXPECT_EQ(F().TbxInMessageLength.Text, "  0");
  EXPECT_EQ(Console.Image().InCount, 1);
  // Two ticks with replies plus three silent ticks make five commands sent.
  EXPECT_EQ(F().TbxOutMessageCount.Text, "  5");
  EXPECT_EQ(Events().size(), EventsBefore);
  // Four commands were left unread: the one from the tick that took in the reply, and three from
  // the silent ticks.
  EXPECT_EQ(Peer.DrainCommands().size(), 4u);

  // Reports come back with a gap in their numbers: one missed-message line.
  Peer.Reply(Report(9));
  Tick();
  EXPECT_EQ(Console.Image().InCount, 2);
  // prev shows the number that was expected next, 1 (the last handled 0 plus one), so 9 − 1 = 8
  // reports were lost.
  EXPECT_EQ(F().Memo.Lines().back(), "Missed Message nr=   9 prev=   1");
  EXPECT_EQ(Events().back(), "Missed Message nr=   9 prev=   1");
}

TEST_F(ExchangeTest, OnlyAWholeReportIsDecoded) {
  TalkOn();
  Tick();
  Peer.ReceiveCommand();
  Peer.Reply(Report(0));
  Tick();
  ASSERT_EQ(Console.Image().InCount, 1);

  // Three malformed datagrams: a 40-byte cut of a valid report, and whole reports whose first byte
  // is 74 or 76 instead of 75.
  const struct {
    const char* What;
    std::string Datagram;
    const char* Length;
  } Cases[] = {
      {"short with a valid first byte", Report(1).substr(0, 40), " 75"},
      {"first byte 74", "\x4A" + Report(1).substr(1), " 74"},
      {"first byte 76", "\x4C" + Report(1).substr(1), " 76"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Peer.DrainCommands();
    std::string Datagram = C.Datagram;
    // The K < size bound keeps the 40-byte case in range. ADC_Center_Cap must still read 0
    // afterwards, which proves that none of these datagrams was decoded.
    for (size_t K = 7; K < 9 && K < Datagram.size(); ++K) Datagram[K] = '\x7F';  // would change ADC_Center_Cap
    Peer.Reply(Datagram);
    Tick();
    EXPECT_EQ(F().TbxInMessageLength.Text, C.Length);
    // Even a rejected datagram shows its first byte as the length, and the hex view shows that
    // many bytes; for example, 74 gives 222 characters.
    EXPECT_EQ(F().TbxInMessage.Text.size(), 3u * static_cast<size_t>(std::stoi(C.Length)));
    EXPECT_EQ(Console.Image().InCount, 1);
    EXPECT_EQ(Console.Image().ADC_Center_Cap, 0);
    EXPECT_EQ(Peer.ReceiveCommand().size(), 40u);  // the command still goes out
  }
}

TEST_F(ExchangeTest, TalkSwitchesTheSocketAndRedrawsTheDisplays) {
  EXPECT_TRUE(Console.SocketOpen());  // from the start-up
  for (bool On : {true, false, true, false}) {
    // Clearing both flags before each switch proves that every Talk change, on or off, redraws
    // both panels.
    TConsoleInternals::CompassPanel(Console).CompassIsInitialized = false;
    TConsoleInternals::TimeDisplayPanel(Console).TimeDisplayIsInitialized = false;
    if (On)
      TalkOn();
    else
      TalkOff();
    EXPECT_EQ(Console.SocketOpen(), On);
    EXPECT_EQ(Console.Parameters().Talk, On);
    EXPECT_TRUE(Console.CompassPanel().CompassIsInitialized);
    EXPECT_TRUE(Console.TimeDisplayPanel().TimeDisplayIsInitialized);
  }
  // Without a socket a tick neither sends nor receives, and nothing fails.
  Tick();
  // Talk ended off, so this tick must send nothing and must not fail on the closed socket.
  EXPECT_EQ(Peer.DrainCommands().size(), 0u);
}

TEST_F(ExchangeTest, TalkOffAndOnAgainLogsAndStoresAgain) {
  TalkOn();
  Tick();
  Peer.ReceiveCommand();
  TalkOff();
  Tick();
  // While Talk is off, a tick sends no command.
  EXPECT_EQ(Peer.ReceiveCommand(50), "");
  TalkOn();
  Tick();
  // Talking again raises the store request once more.
  EXPECT_TRUE(CommandWord(Peer.ReceiveCommand()) & StoreInEEPROMBit);

  const auto Data = DataLines();
  EXPECT_EQ(std::count(Data.begin(), Data.end(), "** Talk On"), 2);
  EXPECT_EQ(std::count(Data.begin(), Data.end(), "** Talk Off"), 1);
  const auto Ev = Events();
  EXPECT_EQ(std::count(Ev.begin(), Ev.end(), "Talk On"), 2);
  EXPECT_EQ(std::count(Ev.begin(), Ev.end(), "Talk Off"), 1);
  // Each start of talking lists the parameters right after "Talk On".
  const auto TalkOnAt = std::find(Ev.begin(), Ev.end(), "Talk On");
  ASSERT_NE(TalkOnAt, Ev.end());
  EXPECT_EQ(*(TalkOnAt + 1), "Changed Settings");
  EXPECT_EQ(F().TbxLastCleared.Text, "14:05:09");
}

TEST_F(ExchangeTest, NewDayStartsNewLogFilesTalkingOrNot) {
  Tick();  // the first tick only notes the day
  const std::string First = Console.Logging().LogFileName;
  // Just after midnight of a new day, the next tick opens files named yy-mm-dd_hhmm, here
  // 25-11-03_0000. This happens even though Talk is off.
  Clock.Set(TLocalTime{2025, 11, 3, 0, 0, 1, 0});
  Tick();
  EXPECT_NE(Console.Logging().LogFileName, First);
  EXPECT_EQ(Console.Logging().LogFileName, LogDir() + "25-11-03_0000.log");
  EXPECT_EQ(F().TbxLogFileName.Text, LogDir() + "25-11-03_0000");
  // A further tick on the same day keeps the same file.
  Tick();
  EXPECT_EQ(Console.Logging().LogFileName, LogDir() + "25-11-03_0000.log");
}

}  // namespace
