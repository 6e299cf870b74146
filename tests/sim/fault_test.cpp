// Misbehaviour on demand: the fault syntax, each kind of fault on a reply, the chances and the
// seed that makes them repeatable.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/fault_injector.h"
#include "sim/fault_plan.h"
#include "sim_test_support.h"

namespace {

using std::chrono::microseconds;

// Marks the test failed with the text and the parser's message when the text is refused, and then
// returns the default plan so the test can go on.
TFaultPlan Parsed(const std::string& Text) {
  std::string Error;
  const std::optional<TFaultPlan> Plan = ParseFaultPlan(Text, Error);
  EXPECT_TRUE(Plan) << Text << ": " << Error;
  return Plan.value_or(TFaultPlan{});
}

TEST(FaultSpecTest, ReadsEveryKind) {
  const TFaultPlan S =
      Parsed("drop=0.1,short=0.05,long=0.04,corrupt=0.03,skip=0.02,repeat=0.01,delay=0.1:50ms,silence-after=600s");
  EXPECT_EQ(S.Drop, 0.1);
  EXPECT_EQ(S.Short, 0.05);
  EXPECT_EQ(S.Long, 0.04);
  EXPECT_EQ(S.Corrupt, 0.03);
  EXPECT_EQ(S.Skip, 0.02);
  EXPECT_EQ(S.Repeat, 0.01);
  EXPECT_EQ(S.Delay, 0.1);
  // Durations are held in microseconds: 50 ms gives 50000 and 600 s gives 600000000.
  EXPECT_EQ(S.DelayTime, microseconds(50000));
  EXPECT_EQ(S.SilenceAfter, microseconds(600000000));

  // Empty text is a plan with no faults.
  EXPECT_EQ(Parsed(""), TFaultPlan{});
  // Spaces around keys and values are allowed.
  EXPECT_EQ(Parsed(" drop = 1 , skip=0 ").Drop, 1.0);
  EXPECT_EQ(Parsed("drop=0.2,drop=0.3").Drop, 0.3) << "the last one counts";
}

TEST(FaultSpecTest, Durations) {
  // Fractions and the units us, ms, s and min are read: "1.5s" gives 1500000 and "10min" gives
  // 600000000.
  const std::pair<std::string, int64_t> Cases[] = {{"50ms", 50000}, {"1.5s", 1500000}, {"10min", 600000000},
                                                   {"200us", 200},  {"0s", 0},         {"0.25ms", 250}};
  for (const auto& [Text, Micros] : Cases) EXPECT_EQ(ParseDuration(Text), microseconds(Micros)) << Text;
  // Refused: no number, no unit, a negative value, an unknown unit, a space before the unit, and a
  // value too large to hold.
  for (const char* Bad : {"", "s", "5", "-1s", "5h", "fast", "1e30s", "5 ms"}) EXPECT_FALSE(ParseDuration(Bad)) << Bad;
}

TEST(FaultSpecTest, RefusesWhatItCannotRead) {
  // Refused: chances outside 0 to 1, nan or hex, a delay without its time or with a chance above
  // 1, delays of 61 s or more, unknown keys, and empty entries.
  for (const char* Bad : {"drop", "drop=", "drop=1.5", "drop=-0.1", "drop=abc", "drop=nan", "drop=0x1", "delay=0.1",
                          "delay=0.1:50", "delay=2:50ms", "delay=0.1:fast", "delay=1:61s", "delay=1:1e15us",
                          "silence-after=600", "bogus=1", "drop=0.1,,skip=0.1", "drop=0.1,"}) {
    std::string Error;
    EXPECT_FALSE(ParseFaultPlan(Bad, Error)) << Bad;
    // Every refusal comes with an error message.
    EXPECT_FALSE(Error.empty()) << Bad;
  }
}

class FaultInjectorTest : public ::testing::Test {
 protected:
  // A real report from a fresh controller, fed to the injectors as the reply to shape.
  FaultInjectorTest() {
    TBobController Controller(QuietOptions());
    Report = Exchange(Controller, UsualCommand());
  }
  // Counts differing bytes over B's length; A must be at least that long.
  static int Differences(const std::vector<uint8_t>& A, const TReportBytes& B) {
    int N = 0;
    for (size_t K = 0; K < B.size(); ++K) N += A[K] != B[K];
    return N;
  }
  TReportBytes Report;
};

TEST_F(FaultInjectorTest, NoFaultsSendsTheReportAsItIs) {
  TFaultInjector Faults(TFaultPlan{}, 1);
  for (int K = 0; K < 100; ++K) {
    EXPECT_EQ(Faults.NextSequenceFault(), TSequenceFault::None);
    // The second argument is the controller time in ticks; with no faults it has no effect.
    const TReplyPlan Plan = Faults.Shape(Report, 1000000);
    EXPECT_TRUE(Plan.Send);
    EXPECT_EQ(Plan.Delay.count(), 0);
    EXPECT_TRUE(std::equal(Report.begin(), Report.end(), Plan.Bytes.begin(), Plan.Bytes.end()));
  }
}

// Every chance set to 1, over 200 seeds. A short reply keeps between 1 and 75 leading bytes, a
// long one keeps the whole report and adds bytes after it, a corrupt one keeps 76 bytes with one
// to three changed, and a delayed one is sent unchanged.
TEST_F(FaultInjectorTest, EachKindOfFaultOnEveryReply) {
  for (int K = 0; K < 200; ++K) {
    TFaultInjector Drop(Parsed("drop=1"), K);
    EXPECT_FALSE(Drop.Shape(Report, 0).Send);

    TFaultInjector Short(Parsed("short=1"), K);
    const TReplyPlan S = Short.Shape(Report, 0);
    ASSERT_GE(S.Bytes.size(), 1u);
    ASSERT_LT(S.Bytes.size(), 76u);
    EXPECT_TRUE(std::equal(S.Bytes.begin(), S.Bytes.end(), Report.begin())) << "the report's first bytes";

    TFaultInjector Long(Parsed("long=1"), K);
    const TReplyPlan L = Long.Shape(Report, 0);
    ASSERT_GT(L.Bytes.size(), 76u);
    EXPECT_TRUE(std::equal(Report.begin(), Report.end(), L.Bytes.begin())) << "the whole report first";

    TFaultInjector Corrupt(Parsed("corrupt=1"), K);
    const TReplyPlan C = Corrupt.Shape(Report, 0);
    ASSERT_EQ(C.Bytes.size(), 76u);
    EXPECT_GE(Differences(C.Bytes, Report), 1);
    EXPECT_LE(Differences(C.Bytes, Report), 3);

    TFaultInjector Delay(Parsed("delay=1:50ms"), K);
    const TReplyPlan D = Delay.Shape(Report, 0);
    EXPECT_TRUE(D.Send);
    EXPECT_EQ(D.Delay, microseconds(50000));
    EXPECT_EQ(Differences(D.Bytes, Report), 0);

    TFaultInjector Skip(Parsed("skip=1"), K), Repeat(Parsed("repeat=1"), K);
    EXPECT_EQ(Skip.NextSequenceFault(), TSequenceFault::Skip);
    EXPECT_EQ(Repeat.NextSequenceFault(), TSequenceFault::Repeat);
  }
}

// One second is 10000 ticks: the reply at 9999 is still sent, and from 10000 on every reply is
// silenced and counted.
TEST_F(FaultInjectorTest, SilenceAfterTheControllerHasRunSoLong) {
  TFaultInjector Faults(Parsed("silence-after=1s"), 1);
  EXPECT_TRUE(Faults.Shape(Report, 9999).Send);
  EXPECT_FALSE(Faults.Shape(Report, 10000).Send);
  EXPECT_FALSE(Faults.Shape(Report, 500000).Send);
  EXPECT_EQ(Faults.Counts().Silenced, 2u);
}

// 20000 draws with seed 99; each count must land within four binomial standard deviations of its
// expectation.
TEST_F(FaultInjectorTest, ChancesAsGiven) {
  TFaultInjector Faults(Parsed("drop=0.1,skip=0.02,repeat=0.05,delay=0.3:1ms"), 99);
  constexpr int N = 20000;
  for (int K = 0; K < N; ++K) {
    Faults.NextSequenceFault();
    Faults.Shape(Report, 0);
  }
  // Within four standard deviations of the binomial counts.
  const auto Near = [](uint64_t Count, double Expected, double P) {
    EXPECT_NEAR(static_cast<double>(Count), Expected, 4 * std::sqrt(Expected * (1 - P)));
  };
  Near(Faults.Counts().Dropped, 0.1 * N, 0.1);
  Near(Faults.Counts().Skipped, 0.02 * N, 0.02);
  // Repeats are drawn only when no skip was: 0.98 x 0.05 x 20000 = 980.
  Near(Faults.Counts().Repeated, 0.98 * 0.05 * N, 0.05);  // drawn when no skip was
  // Delays are drawn only for replies not dropped: 0.9 x 0.3 x 20000 = 5400.
  Near(Faults.Counts().Delayed, 0.9 * 0.3 * N, 0.3);      // drawn for the replies not dropped
}

// Equal seeds give identical faults, while seed 43 must differ in more than 20 of the 200 replies.
TEST_F(FaultInjectorTest, SameSeedSameFaults) {
  const TFaultPlan Plan = Parsed("drop=0.2,short=0.2,long=0.2,corrupt=0.3,skip=0.1,repeat=0.1,delay=0.2:5ms");
  TFaultInjector A(Plan, 42), B(Plan, 42), C(Plan, 43);
  int Different = 0;
  for (int K = 0; K < 200; ++K) {
    ASSERT_EQ(A.NextSequenceFault(), B.NextSequenceFault());
    C.NextSequenceFault();
    const TReplyPlan PA = A.Shape(Report, 0), PB = B.Shape(Report, 0), PC = C.Shape(Report, 0);
    ASSERT_EQ(PA.Send, PB.Send);
    ASSERT_EQ(PA.Bytes, PB.Bytes);
    ASSERT_EQ(PA.Delay, PB.Delay);
    Different += PA.Send != PC.Send || PA.Bytes != PC.Bytes;
  }
  EXPECT_GT(Different, 20) << "another seed, other faults";
}

// The number is byte 70 of the report. A repeat before any report gives 0, and later repeats give
// the previous number again. A skip passes over one number, so after 2 comes 4.
TEST(SequenceFaultTest, SkippedAndRepeatedNumbers) {
  TBobController Controller(QuietOptions());
  const TCommandBuilder C = UsualCommand();
  const auto Number = [&](TSequenceFault Fault) {
    return Controller.Exchange(C.Bytes.data(), C.Bytes.size(), LockstepTicks, Fault).value()[70];
  };
  EXPECT_EQ(Number(TSequenceFault::Repeat), 0) << "nothing to repeat yet";
  EXPECT_EQ(Number(TSequenceFault::None), 1);
  EXPECT_EQ(Number(TSequenceFault::Repeat), 1);
  EXPECT_EQ(Number(TSequenceFault::None), 2);
  EXPECT_EQ(Number(TSequenceFault::Skip), 4);
  EXPECT_EQ(Number(TSequenceFault::None), 5);
  // Sends numbers 6 through 254, so the next number due is 255.
  for (int K = 6; K < 255; ++K) Number(TSequenceFault::None);
  // Skipping 255 wraps to 0.
  EXPECT_EQ(Number(TSequenceFault::Skip), 0) << "skips 255";
  EXPECT_EQ(Number(TSequenceFault::None), 1);
}

}  // namespace
