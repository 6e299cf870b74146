#include "console/timer_beat.h"

#include "model/form_layout.h"

TTimerBeat::TTimerBeat(TFormMain& Form, int64_t NowMs) {
  for (const TTimerLayout<TFormMain>& T : FrmMainTimers()) {
    TTimer& Timer = Form.*T.Ref;
    const bool IsSend = &Timer == &Form.TimerSend;
    if (IsSend) FSendInterval = T.Interval;
    FEntries.push_back({&Timer, T.Interval, NowMs + T.Interval, IsSend});
  }
}

void TTimerBeat::Beat(int64_t NowMs, const std::function<void(TTimer&)>& Dispatch,
                      const std::function<void()>& AfterSend) {
  for (TEntry& E : FEntries) {
    if (E.IsSend) {
      Dispatch(*E.Timer);
      if (AfterSend) AfterSend();
      continue;
    }
    if (NowMs < E.Due) continue;
    // Kept on its own period; after a stall (the event loop held up, the process stopped) it
    // ticks once and starts anew. A steady clock stands still while the machine is suspended.
    E.Due += E.Interval;
    if (E.Due <= NowMs) E.Due = NowMs + E.Interval;
    Dispatch(*E.Timer);
  }
}
