#pragma once
// The window's timers on the wall clock, all ticked on the send timer's beat. The send timer ticks
// at every beat; a slower timer (the clock stamp, the every-second work, the day count) ticks at
// the first beat at or after its due time. What they change is then drawn in the exchange's own
// frame: the window wakes and repaints once per exchange, not again for each second's stamp.
// A slower timer is at most one beat late and keeps its own period on average.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/form_main.h"

class TTimerBeat {
 public:
  // The timers start counting at NowMs (a steady clock's milliseconds).
  TTimerBeat(TFormMain& Form, int64_t NowMs);

  // The interval of the beat: the send timer's.
  int SendInterval() const { return FSendInterval; }
  // Ticks, through Dispatch, the send timer (AfterSend runs right after it), then every slower
  // timer due at NowMs, in the window's timer order.
  void Beat(int64_t NowMs, const std::function<void(TTimer&)>& Dispatch, const std::function<void()>& AfterSend);

 private:
  // A slower timer and its next due time.
  struct TSlower {
    TTimer* Timer;
    int64_t Interval;
    int64_t Due;
  };
  TTimer* FSend = nullptr;
  int FSendInterval = 0;
  std::vector<TSlower> FSlower;
};
