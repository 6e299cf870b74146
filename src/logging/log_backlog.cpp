/*
 * Keeps unwritten lines in two queues, with raw position-sensor lines apart, plus a byte total and
 * per-file line counts that every add and removal updates.
 */
#include "logging/log_backlog.h"

#include <set>
#include <utility>

void TLogBacklog::Keep(TKeptLine Line) {
  FBytes += Line.Line.size();
  ++FPerFile[Line.FileName];
  (Line.Kind == TLogLineKind::PMS ? FPMS : FMain).push_back(std::move(Line));
  // Trimming takes the oldest sensor line while any is held, so other files lose lines only once
  // that queue is empty.
  while (!Empty() && (Lines() > FMaxLines || FBytes > FMaxBytes)) {
    std::deque<TKeptLine>& From = FPMS.empty() ? FMain : FPMS;
    Forget(From.front());
    From.pop_front();
    ++FDropped;
  }
}

void TLogBacklog::Forget(const TKeptLine& Line) {
  FBytes -= Line.Line.size();
  const auto It = FPerFile.find(Line.FileName);
  if (It != FPerFile.end() && --It->second == 0) FPerFile.erase(It);
}

size_t TLogBacklog::WriteOut(const std::function<bool(const TKeptLine&)>& Write) {
  return WriteOut(FMain, Write) + WriteOut(FPMS, Write);
}

size_t TLogBacklog::WriteOut(std::deque<TKeptLine>& Lines, const std::function<bool(const TKeptLine&)>& Write) {
  if (Lines.empty()) return 0;
  std::set<std::string> Blocked;
  size_t Kept = 0;  // lines [0, Kept) stay, in order
  size_t Next = 0;
  // Once every file is blocked the rest stays as it is, untried.
  for (; Next < Lines.size() && Blocked.size() < FPerFile.size(); ++Next) {
    TKeptLine& Line = Lines[Next];
    if (Blocked.count(Line.FileName) == 0 && Write(Line)) {
      Forget(Line);
      continue;
    }
    Blocked.insert(Line.FileName);
    // Lines that stay slide down to Kept, closing the gaps left by written ones, so each file
    // keeps its order.
    if (Kept != Next) Lines[Kept] = std::move(Line);
    ++Kept;
  }
  const size_t Written = Next - Kept;
  // Kept equals Next here, so nothing moved and the queue stays as it was.
  if (Written == 0) return 0;
  for (; Next < Lines.size(); ++Next) Lines[Kept++] = std::move(Lines[Next]);
  Lines.resize(Kept);
  return Written;
}
