#pragma once
// The console's side of the precession figures: the site's latitude (command line, "Site.txt",
// the simulated pendulum, or the operator's entry in the Precession window), the tracker fed at
// every swing record, the figures the console holds for its readers, the Precession window's
// fields, and one event-log line for each hour of swings since talking started.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/precession_tracker.h"
#include "analysis/suspension_figures.h"
#include "console/form_precession.h"
#include "logging/clock.h"
#include "logging/swing_row.h"
#include "logging/u_logging.h"
#include "model/form_main.h"
#include "model/process_image.h"

// The tracker's stalls (ended and going on) in real time, its last swing being at NowMs.
std::vector<TStalledSpan> StallsInRealTime(const TPrecessionTracker& Tracker, int64_t NowMs);

// Seconds of a local time counted as if every day had 86400 of them, from 1970-01-01.
double CivilSeconds(const TLocalTime& Time);

class TPrecessionMonitor {
 public:
  TPrecessionMonitor(TLogging& Logging, TFormMain& Form, TFormPrecession& Window, TPrecessionFigures& Figures,
                     const TClock& Clock);

  // Steady seconds for the swings' times; by default the clock's local time counted by
  // CivilSeconds. The program sets a clock that does not jump with daylight saving.
  std::function<double()> SecondsNow;

  // Where the latitude comes from besides "Site.txt": the command line's (it wins for the run)
  // and the simulated pendulum's, which LoadSite writes into "Site.txt" for the simulation's logs.
  // NaN: none (never for a real controller).
  double OptionLatitudeDeg = UnknownFigure;
  double SimulatedLatitudeDeg = UnknownFigure;
  // One count of the position sensors in mm (the calibration's mm per normalised unit over a
  // calibrated sensor's counts): the minor axis's resolution.
  double AxisResolutionMm = PositionCountMm;
  // The suspension's stiff axis when its fit knows it (NaN: not known), for what holds a stall.
  double StiffAxisDeg = UnknownFigure;

  // Reads "Site.txt" in the log directory and settles the latitude. An unusable file is kept as
  // "Site.txt.bad" and said so in the memo and the event log. Beside the simulator the file is
  // made to hold the simulated pendulum's latitude, replacing another one, and the memo and the
  // event log say so when it is written.
  void LoadSite();
  double LatitudeDeg() const { return FLatitudeDeg; }
  std::string SitePath() const;

  // Talking started: the spans and the hour count start over.
  void TalkStarted();
  // Whether the swings are settling now (the window says so).
  void ShowSettling(bool Settling, int Remaining);
  // After each swing record, with the swing's precise row (its settling mark included).
  void SwingRecorded(const TSwingRow& Row);
  // The operator pressed Enter in the latitude field: a valid latitude is used and stored (beside
  // the simulator used for the run only, the site file staying the simulated pendulum's).
  void LatitudeEnter();

  const TPrecessionTracker& Tracker() const { return FTracker; }

 private:
  void Refresh();
  void ShowLatitude();

  TLogging& FLogging;
  TFormMain& FForm;
  TFormPrecession& FWindow;
  TPrecessionFigures& FFigures;
  const TClock& FClock;
  TPrecessionTracker FTracker;
  double FLatitudeDeg = UnknownFigure;
  int64_t FHoursLogged = 0;
};
