#pragma once
// The time display: a twelve-trace strip chart drawn with the grid plotter in the upper left of
// the main window. Each trace is a shift register of 501 samples: a new sample enters at index
// 500 (column 505) and the older ones move one column to the left. Indices 0 and 1 are never
// written after the first TimeDisplay_Init, so every trace starts with two points on row 165.
//
// Four slow traces are sampled by the one-second timer, four pass-difference traces at each
// reported pass, four fast traces at each centre pass of the detector the drive is
// synchronised to (time_display_traces.h holds the table). The owner hands in the canvas, the
// selecting controls, the process image, the time strings and the logs, and connects the
// buttons and the timer to the handlers below.
//
// The fast and slow updates do not draw at once: they leave the canvas the drawing they would
// have made (the time stamp, the selected traces as they are at that moment), and the canvas
// makes it when the window, a screenshot or the web face next reads the pixels. What is seen is
// the same; a run at full speed that nobody watches skips the drawings no one would see.

#include <array>
#include <cstdint>
#include <string>

#include "displays/canvas.h"
#include "displays/time_display_traces.h"
#include "displays/u_scope.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/process_image.h"

inline constexpr int32_t TIMEDISPLAY_LEFT = 6;
inline constexpr int32_t TIMEDISPLAY_TOP = 6;
inline constexpr int32_t TIMEDISPLAY_NUM_XDIVS = 10;
inline constexpr int32_t TIMEDISPLAY_NUM_YDIVS = 8;
inline constexpr int32_t TIMEDISPLAY_NUM_XPIXPERDIV = 50;
inline constexpr int32_t TIMEDISPLAY_NUM_YPIXPERDIV = 40;
inline constexpr TColor TIMEDISPLAY_GRIDCOLOR = 0xFFFFFF;

class TTimeDisplayPanel {
 public:
  TTimeDisplayPanel(TCanvas& Form, const TTimeDisplayControls& Controls, const TProcessImage& Image,
                    const TTimeStrings& TimeStrings, const TLogging& Logging);
  ~TTimeDisplayPanel();
  TTimeDisplayPanel(const TTimeDisplayPanel&) = delete;
  TTimeDisplayPanel& operator=(const TTimeDisplayPanel&) = delete;

  TScope TimeDisplay;
  bool TimeDisplayIsInitialized = false;
  int32_t NPoints = 0;                              // index of the newest sample: 500 after TimeDisplay_Init
  std::array<TTrace, TimeDisplayTraceCount> Trace;  // Trace0 .. Trace11, empty until the first init
  int32_t SixMinutesCounter = -1;                   // seconds counted towards the next slow sample

  // Clears the display (frame, plot area, grid), writes the date and time at (2, 2) and sizes
  // the traces to NPoints + 1 samples, keeping the samples they hold.
  void TimeDisplay_Init();
  // TimeDisplay_Init, then every selected trace in table order.
  void TimeDisplay_Refresh();

  // Sample one pass-difference trace each; no repaint. Before the first TimeDisplay_Init there
  // is nowhere to keep a sample and these do nothing.
  void TimeDisplay_Update_TCenterDiff_Mag();
  void TimeDisplay_Update_TCenterDiff_Cap();
  void TimeDisplay_Update_TRim1Diff_Mag();
  void TimeDisplay_Update_ARim1Diff_Mag();
  // Sample Trace8 .. Trace11, then TimeDisplay_Refresh as of now, drawn when next read.
  void TimeDisplay_Update_Fast();
  // Sample Trace0 .. Trace3, then TimeDisplay_Refresh as of now, drawn when next read.
  void TimeDisplay_Update_Slow();

  // Every second: counts towards the next slow sample of the selected time scale.
  void TimerEverySecondTimer();
  void ButtRefreshTimeDisplayClick();
  // Saves the display as LoggingPath + "TimeDisplay_" + DateTimeStamp3 + ".PNG"; nothing
  // before the display was first drawn.
  void ButtSaveLinGraphClick();

 private:
  // Shifts the traces of one routine (indices 2 .. NPoints - 1 take the sample to their right)
  // and stores their newest samples at NPoints.
  bool ShiftAndStore(TTraceUpdate Group);
  // The frame, grid and time stamp of TimeDisplay_Init, with the given stamp.
  void DrawEmpty(const std::string& Stamp);
  using TTraceChoice = std::array<bool, TimeDisplayTraceCount>;
  // Which traces the controls select now.
  TTraceChoice SelectedTraces() const;
  // Draws the chosen ones of Traces in table order, each in its colour.
  void PlotTraces(const std::array<TTrace, TimeDisplayTraceCount>& Traces, const TTraceChoice& Chosen);
  // Leaves the canvas a TimeDisplay_Refresh as of now, for its next read.
  void RefreshWhenRead();
  void DrawPendingRefresh();

  // A refresh asked for and not yet drawn: its time stamp and the traces it draws.
  struct TPendingRefresh {
    std::string Stamp;
    TTraceChoice Selected{};
    std::array<TTrace, TimeDisplayTraceCount> Trace;
  };
  TPendingRefresh FPending;

  TCanvas& FForm;
  TTimeDisplayControls FControls;
  const TProcessImage& FImage;
  const TTimeStrings& FTimeStrings;
  const TLogging& FLogging;
};
