/*
 * Draws one progress line per run on a terminal, redrawn with a carriage return only when the
 * whole percent changes, and ends a run's line with a newline before the next run starts or at
 * Finish.
 */
#include "twin/twin_progress.h"

#include "report/progress_bar.h"

void TTwinProgress::Show(const std::string& Name, double Done) {
  if (!FTerminal) return;
  const int Percent = static_cast<int>(Done * 100);
  if (Name == FName && Percent == FLastPercent) return;
  if (Name != FName) Finish();
  FName = Name;
  FLastPercent = Percent;
  char Bar[128];
  TProgressBar::Format(Done, 40, Bar, sizeof Bar);
  std::fprintf(FOut, "\r%s %s", Name.c_str(), Bar);
  std::fflush(FOut);
  FDrawn = true;
}

void TTwinProgress::Finish() {
  if (!FDrawn) return;
  std::fputc('\n', FOut);
  std::fflush(FOut);
  FDrawn = false;
}
