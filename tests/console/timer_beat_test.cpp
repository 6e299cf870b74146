// The window's timers on the send timer's beat: every beat is an exchange, and each slower timer
// ticks at the first beat at or after its due time, keeping its period on average.
#include "console/timer_beat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct TBeatRun {
  TFormMain Form;
  std::map<const TTimer*, std::vector<int64_t>> Ticks;
  std::vector<std::string> Order;

  void Run(TTimerBeat& Beat, int64_t FromMs, int64_t ToMs, int64_t StepMs) {
    for (int64_t Now = FromMs; Now <= ToMs; Now += StepMs) {
      Beat.Beat(
          Now, [&](TTimer& T) { Ticks[&T].push_back(Now); }, [&] { Order.push_back("answer"); });
    }
  }
};

TEST(TimerBeat, TheSlowerTimersTickOnTheSendBeatAtTheirOwnPace) {
  TBeatRun R;
  TTimerBeat Beat(R.Form, 0);
  ASSERT_EQ(Beat.SendInterval(), 90);
  // Beats a little irregular, as a coarse timer gives them: 90 ms on average over 1000 s.
  int64_t Now = 0;
  size_t Beats = 0;
  for (int K = 1; Now < 1'000'000; ++K, ++Beats) {
    Now += K % 3 == 0 ? 86 : 92;
    Beat.Beat(
        Now, [&](TTimer& T) { R.Ticks[&T].push_back(Now); }, nullptr);
  }
  const std::vector<int64_t>& Seconds = R.Ticks[&R.Form.TimerEverySecond];
  const std::vector<int64_t>& Stamps = R.Ticks[&R.Form.TimerScreenShot];
  EXPECT_EQ(Seconds.size(), 1000u);
  EXPECT_EQ(Stamps, Seconds);
  for (size_t K = 0; K < Seconds.size(); ++K) {
    // Never early, never more than one beat late.
    const int64_t Due = static_cast<int64_t>(K + 1) * 1000;
    EXPECT_GE(Seconds[K], Due);
    EXPECT_LT(Seconds[K], Due + 92);
  }
  EXPECT_TRUE(R.Ticks[&R.Form.TimerDaysOfOperation].empty());
  EXPECT_EQ(R.Ticks[&R.Form.TimerSend].size(), Beats);
}

TEST(TimerBeat, TheSendTimerTicksFirstAndTheControllerAnswersBeforeTheOthers) {
  TBeatRun R;
  TTimerBeat Beat(R.Form, 0);
  Beat.Beat(
      1000,
      [&](TTimer& T) {
        R.Order.push_back(&T == &R.Form.TimerSend          ? "send"
                          : &T == &R.Form.TimerScreenShot  ? "stamp"
                          : &T == &R.Form.TimerEverySecond ? "second"
                                                           : "other");
      },
      [&] { R.Order.push_back("answer"); });
  EXPECT_EQ(R.Order, (std::vector<std::string>{"send", "answer", "stamp", "second"}));
}

TEST(TimerBeat, AfterAStallEachSlowerTimerTicksOnceAndStartsAnew) {
  TBeatRun R;
  TTimerBeat Beat(R.Form, 0);
  R.Run(Beat, 90, 2970, 90);
  ASSERT_EQ(R.Ticks[&R.Form.TimerEverySecond].size(), 2u);
  // The event loop was held up for a day and a half: one tick of each, the day count's included,
  // then on.
  R.Run(Beat, 129'600'000, 129'602'070, 90);
  const std::vector<int64_t>& Seconds = R.Ticks[&R.Form.TimerEverySecond];
  ASSERT_EQ(Seconds.size(), 5u);
  EXPECT_EQ(Seconds[2], 129'600'000);
  EXPECT_EQ(Seconds[3], 129'601'080);
  EXPECT_EQ(Seconds[4], 129'602'070);
  EXPECT_EQ(R.Ticks[&R.Form.TimerDaysOfOperation], (std::vector<int64_t>{129'600'000}));
}

}  // namespace
