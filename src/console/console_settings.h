#pragma once
// What the command line decides for a console, given once at its construction. A new option
// that reaches the console adds its field here (and its line in console_options.cpp).

#include <functional>

#include "analysis/precession_figures.h"
#include "link/u_messages.h"
#include "model/controller_tick.h"

struct TConsoleSettings {
  // How long one exchange waits for the report; a simulator inside the console has answered
  // before the tick comes and needs no wait.
  int ReceiveTimeOutMs = RcvTimeOut;
  // The pendulum's latitude for this run (over "Site.txt"), and the simulated pendulum's (used
  // without a site file); NaN: none.
  double OptionLatitudeDeg = UnknownFigure;
  double SimulatedLatitudeDeg = UnknownFigure;
  // Steady seconds for the precession's swing times and the link's intervals (a silent link, the
  // minute between "Ignored ..." lines); empty: the console clock's local time.
  std::function<double()> SwingSeconds = {};
  // Beside the simulated pendulum: without a usable parameter file the start-up takes the demo
  // set made for that pendulum instead of the defaults (and stores it as the file).
  bool UseDemoParameters = false;
  // The controller's timer tick, microseconds: every tick count the console turns into seconds.
  int TickMicroseconds = DefaultTickMicroseconds;
  // The period expected before the swings measure one (the rim target's), and the one the demo
  // set is made for: the simulated pendulum's.
  double ExpectedPeriodS = DefaultPendulumPeriodS;
};
