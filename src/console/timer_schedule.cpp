/*
 * Runs the main form's timers on a simulated clock. The constructor gives each timer its interval
 * and a first due time one interval from now. RunUntil keeps taking the earliest due entry: it
 * sets the clock to that time, moves the entry one interval on and dispatches the timer's tick
 * through the console.
 */
#include "console/timer_schedule.h"

#include <algorithm>

TTimerSchedule::TTimerSchedule(TConsole& Console, TSimulatedClock& Clock) : FConsole(Console), FClock(Clock) {
  for (const TTimerLayout<TFormMain>& T : FrmMainTimers()) {
    TTimer& Timer = Console.Form().*T.Ref;
    FEntries.push_back({&Timer, T.Interval, Clock.EpochMs() + T.Interval, &Timer == &Console.Form().TimerSend});
  }
}

int64_t TTimerSchedule::NextDue() const {
  int64_t Next = INT64_MAX;
  for (const TEntry& E : FEntries) Next = std::min(Next, E.Due);
  return Next;
}

void TTimerSchedule::RunUntil(int64_t UntilEpochMs, const std::function<bool()>& KeepGoing) {
  for (;;) {
    TEntry* Next = nullptr;
    for (TEntry& E : FEntries)
      if (!Next || E.Due < Next->Due) Next = &E;
    if (!Next || Next->Due > UntilEpochMs) break;
    // KeepGoing is asked before each tick; a false return leaves the clock at the last tick's
    // time.
    if (KeepGoing && !KeepGoing()) return;
    FClock.Set(Next->Due);
    Next->Due += Next->Interval;
    TTimer& Timer = *Next->Timer;
    FConsole.Dispatch([&Timer] { Timer.Tick(); });
    if (Next->IsSend) {
      ++FSendTicks;
      if (AfterSend) AfterSend();
    }
  }
  FClock.Set(std::max(FClock.EpochMs(), UntilEpochMs));
}
