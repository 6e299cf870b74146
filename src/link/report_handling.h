#pragma once
// Handling of an accepted report from the bob controller: the raw values into the main window's
// fields (and the large ADC window's while it is shown), the raw PMS log, the centre-pass and
// rim-pass differences and periods with their time-display traces and memo lines, position
// processing, the missed-pass events in the logs and the memo, and the status indicators with
// their hold counters.
//
// An event indicator stays lit for StatusDisplayTime handled reports: the one that carried the
// event and the next three. While PositionOnly is on, handling stops after the centre passes:
// no period field, no position processing, no missed-pass events, no rim rule, and the
// indicators keep their colours; event flags stay latched until a report is handled without it.

#include "displays/u_timedisplay.h"
#include "logging/u_logging.h"
#include "model/form_large_adc.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/u_calc_position.h"

// Indicator colours: lit and dark.
inline constexpr TColor IndicatorLit = clRed;
inline constexpr TColor IndicatorDark = clLime;

class TReportHandling {
 public:
  TReportHandling(TProcessImage& Image, TParameterSet& Parameters, TFormMain& FrmMain, TFormLargeADC& FrmLargeADC,
                  TLogging& Logging, TTimeDisplayPanel& TimeDisplay, TCalcPosition& Position);

  // Decodes the report in the image's receive buffer and handles it. False, with nothing
  // changed, when its first byte is not InMessageSize. A log line that cannot be written
  // raises EInOutError and ends the report's handling there; the memo still gets its line.
  bool ProcessInMessage();

  // The handling of a report already decoded into the image.
  void HandleReport();

 private:
  void ShowReadings();
  void CenterPass_Cap();
  void CenterPass_Mag();
  void MissedCenterPasses();
  void Rim1Pass();
  void OtherEvents();
  void ColourIndicators();
  void CountDown();

  TProcessImage& FImage;
  TParameterSet& FParameters;
  TFormMain& FFrmMain;
  TFormLargeADC& FFrmLargeADC;
  TLogging& FLogging;
  TTimeDisplayPanel& FTimeDisplay;
  TCalcPosition& FPosition;
};
