#pragma once
// The console's units themselves, for tests, benchmarks and fuzzing harnesses only: they set up
// states a controller cannot easily be made to produce (a counter about to wrap, a swing's figures
// placed by hand) and call a unit directly. The program and its windows never include this.

#include "console/u_main.h"

class TConsoleInternals {
 public:
  static TProcessImage& Image(TConsole& C) { return C.FImage; }
  static TParameterSet& Parameters(TConsole& C) { return C.FParameters; }
  static TLogging& Logging(TConsole& C) { return C.FLogging; }
  static TMessages& Messages(TConsole& C) { return C.FMessages; }
  static TCompassPanel& CompassPanel(TConsole& C) { return C.FCompassPanel; }
  static TTimeDisplayPanel& TimeDisplayPanel(TConsole& C) { return C.FTimeDisplayPanel; }
  static TPrecessionMonitor& Precession(TConsole& C) { return C.FPrecession; }
  static TParameterHandling& ParameterHandling(TConsole& C) { return C.FParameterHandling; }
  static int32_t& DaysOfOperation(TConsole& C) { return C.FDaysOfOperation; }
};
