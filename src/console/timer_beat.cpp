#include "console/timer_beat.h"

#include "model/form_layout.h"

TTimerBeat::TTimerBeat(TFormMain& Form, int64_t NowMs) {
  for (const TTimerLayout<TFormMain>& T : FrmMainTimers()) {
    TTimer& Timer = Form.*T.Ref;
    if (&Timer == &Form.TimerSend) {
      FSend = &Timer;
      FSendInterval = T.Interval;
    } else {
      FSlower.push_back({&Timer, T.Interval, NowMs + T.Interval});
    }
  }
}

void TTimerBeat::Beat(int64_t NowMs, const std::function<void(TTimer&)>& Dispatch,
                      const std::function<void()>& AfterSend) {
  Dispatch(*FSend);
  if (AfterSend) AfterSend();
  for (TSlower& S : FSlower) {
    if (NowMs < S.Due) continue;
    // Kept on its own period; after a stall (the event loop held up, the process stopped) it
    // ticks once and starts anew. A steady clock stands still while the machine is suspended.
    S.Due += S.Interval;
    if (S.Due <= NowMs) S.Due = NowMs + S.Interval;
    Dispatch(*S.Timer);
  }
}
