#pragma once
// The main window's compass: its initialisation, the Clear and Save buttons, the persistence and
// enlarge switches, and the screenshot timer with its automatic clear-and-save sequence.
//
// The owner hands in the canvas, the controls of the "Compass Display" group, the parameter
// set's switches and the logs, and connects the controls' events to the handlers below.

#include <cstdint>

#include "displays/canvas.h"
#include "displays/u_compass.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/form_controls.h"

struct TCompassControls {
  TCheckBox& CbxPersistence;
  TCheckBox& CbxEnlarge;
  TCheckBox& CbxAutoSave;
  TRadioButton& RB10;
  TRadioButton& RB60;
  TRadioButton& RB300;
  TTextField& TbxLastCleared;
};

class TCompassPanel {
 public:
  // Persistence and Enlarge are the parameter set's switches that mirror CbxPersistence and
  // CbxEnlarge.
  TCompassPanel(TCanvas& Form, const TCompassControls& Controls, bool& Persistence, bool& Enlarge, TLogging& Logging,
                const TTimeStrings& TimeStrings);

  TCompass Compass;
  bool CompassIsInitialized = false;
  // The screenshot timer's counters, kept between ticks; they advance only while automatic
  // saving is on.
  int32_t Seconds = 0;
  int32_t Minutes = 0;
  bool StartSequence = false;  // a clear-and-save sequence is running

  // Draws the empty compass at COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE.
  void Compass_Init();
  // Writes the time into TbxLastCleared, erases the compass and logs "ClearCompass Click".
  void ButtClearCompassClick();
  // Saves the compass as LoggingPath + "Compass_" + DateTimeStamp3 + ".PNG"; nothing before the
  // compass was first drawn.
  void ButtSaveCompassClick();
  void CbxPersistenceChange();
  void CbxEnlargeChange();
  // Every second: the time stamp on the compass and, with automatic saving on, the sequence
  // that clears the compass one second into each period (10 s, 60 s or 300 s), saves it five
  // seconds later and marks the next data record "ScreenShot,".
  void TimerScreenShotTimer();

 private:
  TCanvas& FForm;
  TCompassControls FControls;
  bool& FPersistence;
  bool& FEnlarge;
  TLogging& FLogging;
  const TTimeStrings& FTimeStrings;
};
