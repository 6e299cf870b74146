#pragma once
// The command line of precessa-twin:
//   precessa-twin twin.json [--hours H] [--sim-... X]... [--drive-... N]... [--out DIR] [--json]
// Each --sim-... and --drive-... option changes the trial's pendulum or drive; the baseline is
// the twin as its file has it.

#include <string>
#include <vector>

#include "sim/twin_run.h"

// One change the trial can make: its option (without "--"), how the trial's line names it
// ("ring-time 900 s"), the values it takes and where it goes.
struct TTwinChangeKind {
  const char* Option;    // "sim-ring-time"
  const char* Label;     // "ring-time"
  const char* Unit;      // "s", or "" for a bare number
  const char* Argument;  // the value's name in the usage: "S", "MM", ...
  const char* Help;      // the usage's line
  double Min, Max;       // the values allowed, both included
  bool Whole;            // whole numbers only (currents and ticks)
  void (*Apply)(TTwinRunOptions& Run, double Value);
};

// Every change, in the order the trial's line names them.
const std::vector<TTwinChangeKind>& TwinChangeKinds();

struct TTwinChange {
  const TTwinChangeKind* Kind;
  double Value;
};

struct TTwinOptions {
  std::string TwinPath;
  double Hours = 24;
  std::string OutDir = "twin-trial";
  bool Json = false;
  std::vector<TTwinChange> Changes;  // in the order of TwinChangeKinds(), each at most once
  bool ShowHelp = false;
  bool ShowVersion = false;
};

struct TParsedTwinOptions {
  TTwinOptions Options;
  std::string Error;  // for the user, with the usage after it
};

TParsedTwinOptions ParseTwinOptions(const std::vector<std::string>& Arguments);

// The trial: the baseline with the changes made.
TTwinRunOptions TrialOf(const TTwinRunOptions& Baseline, const std::vector<TTwinChange>& Changes);
// How the trial's line names its changes: "ring-time 900 s, amplitude 200 mm"; "" for none.
std::string ChangesText(const std::vector<TTwinChange>& Changes);

std::string TwinUsage(const std::string& Program);
