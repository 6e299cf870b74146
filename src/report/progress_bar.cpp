#include "report/progress_bar.h"

#include <unistd.h>
#include <algorithm>
#include <string>

bool IsTerminal(std::FILE* Stream) {
  return ::isatty(::fileno(Stream)) == 1;
}

void TProgressBar::Format(double Fraction, int Width, char* Out, size_t Size) {
  Fraction = std::clamp(Fraction, 0.0, 1.0);
  const int Filled = static_cast<int>(Fraction * Width);
  std::string Bar(static_cast<size_t>(Filled), '#');
  Bar.append(static_cast<size_t>(Width - Filled), '.');
  std::snprintf(Out, Size, "[%s] %3d%%", Bar.c_str(), static_cast<int>(Fraction * 100));
}

void TProgressBar::Update(uint64_t Done, uint64_t Total) {
  if (!FTerminal || Total < MinTotal) return;
  const int Percent = static_cast<int>(static_cast<double>(Done) * 100 / static_cast<double>(Total));
  if (Percent == FLastPercent) return;
  FLastPercent = Percent;
  char Line[128];
  Format(static_cast<double>(Done) / static_cast<double>(Total), 40, Line, sizeof Line);
  std::fprintf(FOut, "\rreading %s", Line);
  std::fflush(FOut);
  FDrawn = true;
}

void TProgressBar::Finish() {
  if (!FDrawn) return;
  std::fputc('\n', FOut);
  std::fflush(FOut);
  FDrawn = false;
}
