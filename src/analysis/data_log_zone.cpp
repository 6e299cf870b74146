#include "analysis/data_log_zone.h"

#include <ctime>
#include <optional>

namespace {

constexpr int64_t MsPerQuarter = 15 * 60 * 1000;
// Every offset from UTC lies within these bounds, so the moments of a local time lie within them
// of it too.
constexpr int64_t FarEast = 15 * MsPerHour, FarWest = 13 * MsPerHour;

int64_t FloorDiv(int64_t A, int64_t B) {
  return A >= 0 ? A / B : (A - B + 1) / B;
}

}  // namespace

TLocalZone::TLocalZone() {
  ::tzset();
}

int64_t TLocalZone::LookUpOffset(TRealTimeMs Time) const {
  const std::time_t Seconds = static_cast<std::time_t>(FloorDiv(Time, 1000));
  std::tm Local{};
  if (!::localtime_r(&Seconds, &Local)) return 0;
  return static_cast<int64_t>(Local.tm_gmtoff) * 1000;
}

int64_t TLocalZone::OffsetAt(TRealTimeMs Time) const {
  const int64_t Quarter = FloorDiv(Time, MsPerQuarter);
  if (Quarter == FOffsetQuarter) return FOffset;
  const int64_t First = LookUpOffset(Quarter * MsPerQuarter);
  if (First != LookUpOffset(Quarter * MsPerQuarter + MsPerQuarter - 1)) return LookUpOffset(Time);
  FOffsetQuarter = Quarter;
  FOffset = First;
  return First;
}

TLocalZone::TMoments TLocalZone::LookUpMoments(TLogTimeMs Local) const {
  // The offsets in force around the time; each is right where the moment it gives has it.
  const int64_t Before = LookUpOffset(Local - FarEast), After = LookUpOffset(Local + FarWest);
  TMoments M;
  for (const int64_t Offset : {Before, After}) {
    if (M.Count == 1 && Offset == Before) continue;
    const TRealTimeMs Moment = Local - Offset;
    if (LookUpOffset(Moment) == Offset) M.At[M.Count++] = Moment;
  }
  if (M.Count == 2 && M.At[1] < M.At[0]) std::swap(M.At[0], M.At[1]);
  return M;
}

TLocalZone::TMoments TLocalZone::MomentsOf(TLogTimeMs Local) const {
  const int64_t Quarter = FloorDiv(Local, MsPerQuarter);
  if (Quarter != FMomentsQuarter) {
    const TLogTimeMs Start = Quarter * MsPerQuarter;
    const TMoments A = LookUpMoments(Start), B = LookUpMoments(Start + MsPerQuarter - 1);
    bool Same = A.Count == B.Count;
    for (int K = 0; Same && K < A.Count; ++K) Same = Start - A.At[K] == Start + MsPerQuarter - 1 - B.At[K];
    if (!Same) return LookUpMoments(Local);
    FMomentsQuarter = Quarter;
    FMomentsCount = A.Count;
    for (int K = 0; K < A.Count; ++K) FMomentsOffset[K] = Start - A.At[K];
  }
  TMoments M;
  M.Count = FMomentsCount;
  for (int K = 0; K < M.Count; ++K) M.At[K] = Local - FMomentsOffset[K];
  return M;
}

TRealTimeMs TLocalZone::FirstMomentOf(TLogTimeMs Local) const {
  const TMoments M = MomentsOf(Local);
  return M.Count > 0 ? M.At[0] : Local - LookUpOffset(Local - FarEast);
}

void TLocalZone::FormatIsoTo(TRealTimeMs Time, char* Out) const {
  const int64_t Offset = OffsetAt(Time);
  FormatIsoTimeTo(Time + Offset, Out);
  const int64_t Minutes = (Offset < 0 ? -Offset : Offset) / 60000;
  char* Zone = Out + IsoTimeLength;
  Zone[0] = Offset < 0 ? '-' : '+';
  Zone[1] = static_cast<char>('0' + Minutes / 600 % 10);
  Zone[2] = static_cast<char>('0' + Minutes / 60 % 10);
  Zone[3] = ':';
  Zone[4] = static_cast<char>('0' + Minutes % 60 / 10);
  Zone[5] = static_cast<char>('0' + Minutes % 10);
}

std::string TLocalZone::FormatIso(TRealTimeMs Time) const {
  std::string S(IsoZonedTimeLength, ' ');
  FormatIsoTo(Time, S.data());
  return S;
}

void ToRealTimesInFileOrder(const TLocalZone& Zone, std::span<TLogTimeMs> Times) {
  // Lines this close in real time follow each other; a step back of local time by more than it
  // inside a repeated hour is the clocks going back.
  constexpr int64_t Slack = 10 * 60 * 1000;
  std::optional<TRealTimeMs> Previous;
  const auto Near = [](TRealTimeMs Earlier, TRealTimeMs Later) {
    return Later >= Earlier - Slack && Later - Earlier <= Slack;
  };
  size_t K = 0;
  while (K < Times.size()) {
    const TLocalZone::TMoments M = Zone.MomentsOf(Times[K]);
    if (M.Count < 2) {
      Times[K] = M.Count == 1 ? M.At[0] : Zone.FirstMomentOf(Times[K]);
      Previous = Times[K++];
      continue;
    }
    // A run of stamps in a repeated hour, and the first step back inside it.
    size_t End = K + 1;
    while (End < Times.size() && Zone.MomentsOf(Times[End]).Count == 2) ++End;
    size_t Step = End;
    for (size_t J = K + 1; J < End && Step == End; ++J)
      if (Times[J] < Times[J - 1] - Slack) Step = J;
    std::optional<TRealTimeMs> Next;
    if (End < Times.size()) Next = Zone.FirstMomentOf(Times[End]);
    // Which pass the stamps before the step belong to.
    int Pass = 0;
    if (Step == End) {
      const TLocalZone::TMoments First = Zone.MomentsOf(Times[K]), Last = Zone.MomentsOf(Times[End - 1]);
      if (Previous && Near(*Previous, First.At[0]))
        Pass = 0;
      else if (Next && Near(Last.At[1], *Next))
        Pass = 1;
      else if (Previous)
        Pass = First.At[0] >= *Previous - Slack ? 0 : 1;
      else if (Next)
        Pass = Last.At[1] <= *Next + Slack ? 1 : 0;
    }
    for (size_t J = K; J < End; ++J) Times[J] = Zone.MomentsOf(Times[J]).At[J < Step ? Pass : 1];
    Previous = Times[End - 1];
    K = End;
  }
}
