/*
 * Draws the terminal progress bar. Update and Step both pass through Draw, which redraws the line
 * in place after a carriage return, and only when the whole percentage or the label changes.
 * Finish ends the line with a newline, and only once something has been drawn.
 */
#include "report/progress_bar.h"

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>

bool IsTerminal(std::FILE* Stream) {
  return ::isatty(::fileno(Stream)) == 1;
}

void TProgressBar::Format(double Fraction, int Width, char* Out, size_t Size) {
  Fraction = std::clamp(Fraction, 0.0, 1.0);
  // Filled truncates, and so does the percent: a fraction of 0.999 with a width of 40 fills 39
  // characters and shows 99 %.
  const int Filled = static_cast<int>(Fraction * Width);
  std::string Bar(static_cast<size_t>(Filled), '#');
  Bar.append(static_cast<size_t>(Width - Filled), '.');
  std::snprintf(Out, Size, "[%s] %3d%%", Bar.c_str(), static_cast<int>(Fraction * 100));
}

void TProgressBar::Update(uint64_t Done, uint64_t Total) {
  if (!FTerminal || Total < MinTotal) return;
  Draw("reading", static_cast<double>(Done) / static_cast<double>(Total));
}

void TProgressBar::Step(const char* What, double Fraction) {
  if (FTerminal) Draw(What, Fraction);
}

void TProgressBar::Draw(const char* What, double Fraction) {
  const int Percent = static_cast<int>(std::clamp(Fraction, 0.0, 1.0) * 100);
  const bool Same = std::strcmp(What, FWhat) == 0;
  if (Percent == FLastPercent && Same) return;
  // A new label ends the previous label's line, so that line stays on screen.
  if (!Same && FDrawn) Finish();
  FWhat = What;
  FLastPercent = Percent;
  char Line[128];
  Format(Fraction, 40, Line, sizeof Line);
  std::fprintf(FOut, "\r%s %s", What, Line);
  std::fflush(FOut);
  FDrawn = true;
}

void TProgressBar::Finish() {
  if (!FDrawn) return;
  std::fputc('\n', FOut);
  std::fflush(FOut);
  FDrawn = false;
}
