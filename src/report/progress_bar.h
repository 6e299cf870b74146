#pragma once
// A progress bar on a terminal: one line redrawn in place while a large input is read. Nothing
// is drawn when the stream is not a terminal or the input is small.

#include <cstdint>
#include <cstdio>

class TProgressBar {
 public:
  // Draws only when Out is a terminal and Total is at least MinTotal bytes.
  static constexpr uint64_t MinTotal = 32ull << 20;
  TProgressBar(std::FILE* Out, bool Terminal) : FOut(Out), FTerminal(Terminal) {}
  ~TProgressBar() { Finish(); }
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  void Update(uint64_t Done, uint64_t Total);
  // A step after the reading whose length does not follow the input's size (the twin's replay):
  // "What [#####.....]  50%", on a terminal whatever the input.
  void Step(const char* What, double Fraction);
  // Ends the line, when one was drawn.
  void Finish();

  // The bar for a fraction: "[#####.....]  50%", Width characters between the brackets.
  static void Format(double Fraction, int Width, char* Out, size_t Size);

 private:
  void Draw(const char* What, double Fraction);
  std::FILE* FOut;
  bool FTerminal;
  bool FDrawn = false;
  int FLastPercent = -1;
  const char* FWhat = "reading";
};

// Whether a stream is a terminal.
bool IsTerminal(std::FILE* Stream);
