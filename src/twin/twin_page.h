#pragma once
// index.html of a twin trial: one self-contained page (inline CSS and SVG, no script, no link
// outside it) with the twin's values, both runs' verdicts and their plots: the rate against the
// azimuth, the swing plane and the minor axis against time, each stall shaded.

#include <string>
#include <vector>

#include "sim/twin_file.h"
#include "twin/twin_verdict.h"

struct TTwinPageRun {
  std::string Name;  // "baseline", "with ring-time 900 s"
  const std::vector<TTwinSample>* Samples = nullptr;
  const TTwinVerdict* Verdict = nullptr;
};

struct TTwinPage {
  std::string TwinPath;  // as given on the command line
  const TTwin* Twin = nullptr;
  std::vector<std::string> Ideal;  // the values taken as ideal
  double Hours = 24;
  TTwinPageRun Baseline;
  TTwinPageRun Trial;
  bool TrialIsBaseline = false;  // no change given: one run stands for both
};

std::string TwinPageHtml(const TTwinPage& Page);
