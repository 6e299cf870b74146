#pragma once
// Handling of an accepted report from the bob controller: the raw values shown, the raw PMS log,
// the centre-pass and rim-pass differences and periods with their time-display traces and memo
// lines, position processing and the swing's data record, the missed-pass events in the logs and
// the memo, and the status indicators with their hold counters. The figures and lamps go to a
// report view as values; the view formats and colours them.
//
// An event indicator stays lit for StatusDisplayTime handled reports: the one that carried the
// event and the next three. While PositionOnly is on, handling stops after the centre passes:
// no period field, no position processing, no missed-pass events, no rim rule, and the
// indicators keep their colours; event flags stay latched until a report is handled without it.

#include "displays/u_timedisplay.h"
#include "link/report_view.h"
#include "logging/u_logging.h"
#include "model/form_controls.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/u_calc_position.h"

class TReportHandling {
 public:
  // Memo takes the memo lines; View shows the figures and lamps.
  TReportHandling(TProcessImage& Image, const TParameterSet& Parameters, TMemo& Memo, TLogging& Logging,
                  TTimeDisplayPanel& TimeDisplay, TCalcPosition& Position, TReportView& View);

  // Decodes the report in the image's receive buffer and handles it. False, with nothing
  // changed, when its first byte is not InMessageSize. A log line that cannot be written
  // raises EInOutError and ends the report's handling there; the memo still gets its line.
  bool ProcessInMessage();

  // The handling of a report already decoded into the image.
  void HandleReport();

 private:
  void CenterPass_Cap();
  void CenterPass_Mag();
  void MissedCenterPasses();
  TRimDifferences Rim1Pass();
  void OtherEvents();
  TLampStates Lamps() const;
  void CountDown();

  TProcessImage& FImage;
  const TParameterSet& FParameters;
  TMemo& FMemo;
  TLogging& FLogging;
  TTimeDisplayPanel& FTimeDisplay;
  TCalcPosition& FPosition;
  TReportView& FView;
};
