#pragma once
// The runs' progress on a terminal: one line redrawn in place, "baseline [#####.....]  50%".
// Nothing is drawn when the stream is not a terminal.

#include <cstdio>
#include <string>

class TTwinProgress {
 public:
  TTwinProgress(std::FILE* Out, bool Terminal) : FOut(Out), FTerminal(Terminal) {}
  ~TTwinProgress() { Finish(); }
  TTwinProgress(const TTwinProgress&) = delete;
  TTwinProgress& operator=(const TTwinProgress&) = delete;

  // The run named Name is Done (0..1) through.
  void Show(const std::string& Name, double Done);
  // Ends the line, when one was drawn.
  void Finish();

 private:
  std::FILE* FOut;
  bool FTerminal;
  bool FDrawn = false;
  std::string FName;
  int FLastPercent = -1;
};
