#pragma once
// The console's side of the HTTP face: on the console's own thread it copies what the face shows
// into a snapshot. It joins the console's swing listeners (and leaves them when it goes), reads
// the rest through the console's read-out, and notices handled reports by the link's counts.

#include <cstdint>

#include "logging/swing_listeners.h"

#include "console/u_main.h"
#include "serve/serve_snapshot.h"

class TQtCanvas;

class TServeFeed {
 public:
  // Canvas: the main window's drawing surface, for the pictures; null takes none.
  TServeFeed(TConsole& Console, TQtCanvas* Canvas);
  ~TServeFeed();
  TServeFeed(const TServeFeed&) = delete;
  TServeFeed& operator=(const TServeFeed&) = delete;

  // The console as it stands at SteadyMs (the steady wall clock in milliseconds); with Pictures
  // the compass and the time display are copied anew, otherwise the last copies are kept.
  TServeSnapshot Take(int64_t SteadyMs, bool Pictures);

 private:
  void SwingRecorded();

  TConsole& FConsole;
  TQtCanvas* FCanvas;
  TSwingListeners::TToken FListening;
  bool FHaveRecord = false;
  TSwingRecord FRecord;
  // What told of handled reports at the last snapshot.
  uint64_t FHandled = 0;
  uint8_t FInCount = 0;
  uint64_t FRecords = 0;
  int64_t FLastReportSteadyMs = -1;
  int64_t FTalkSinceSteadyMs = -1;
  QImage FCompass;
  QImage FTimeDisplay;
  uint64_t FPictureGeneration = 0;
};
