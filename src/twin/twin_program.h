#pragma once
// The whole of precessa-twin after its command line: read the twin, run the baseline and the
// trial, print their verdicts and write the page.

#include <cstdio>

#include "twin/twin_options.h"

// The exit status of precessa-twin.
enum TTwinStatus {
  TwinDone = 0,
  TwinCannotWrite = 1,  // the page cannot be written (the verdicts are printed)
  TwinBadInput = 2,     // a wrong command line or twin file
};

// The verdict lines (or the JSON object) go to Out; the twin's note, messages and the progress
// bar (when Err is a terminal) to Err. Returns a TTwinStatus.
int RunTwinProgram(const TTwinOptions& Options, std::FILE* Out, std::FILE* Err);
