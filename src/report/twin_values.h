#pragma once
// A twin's value known with its error and source, or missing with the reason.

#include <string>

#include "sim/twin_file.h"

inline TTwinValue TwinValueOf(double Value, double StdErr, std::string Source) {
  TTwinValue T;
  T.Value = Value;
  T.StdErr = StdErr;
  T.Source = std::move(Source);
  return T;
}

inline TTwinValue TwinMissing(std::string Reason) {
  TTwinValue T;
  T.Missing = Reason.empty() ? "not known" : std::move(Reason);
  return T;
}
