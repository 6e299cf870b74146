#pragma once
// The console's units around report handling, wired as the console wires them, for the tests
// and benchmarks that hand reports to ProcessInMessage: the process image, parameters and form,
// the logs in a folder of their own, the time display, the compass, position and quadrature, the
// presenters and the handling itself. TClockKind is the clock the time strings read.

#include <utility>

#include "console/position_presenter.h"
#include "console/report_presenter.h"
#include "displays/canvas_qt.h"
#include "displays/u_compass.h"
#include "link/report_handling.h"
#include "logging/clock.h"
#include "processing/u_calc_position.h"
#include "processing/u_calc_quadrature.h"
#include "support/temp_dir.h"

template <typename TClockKind>
struct TReportHandlingUnits {
  // The arguments make the clock.
  template <typename... TClockArguments>
  explicit TReportHandlingUnits(TClockArguments&&... ClockArguments)
      : Clock(std::forward<TClockArguments>(ClockArguments)...) {}

  TTempDir Dir;
  TClockKind Clock;
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TParameterSet P;
  TFormMain F;
  TFormLargeADC LargeADC;
  TLogging Logging{TimeStrings, Image, F.TbxLogFileName};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, 0xA6CAF0};  // sky blue
  TTimeDisplayPanel TimeDisplay{
      Canvas,
      {F.CbxShowHours, F.CbxShowPrecessionAngle, F.CbxShowMinorAxis, F.CbxShowMajorAxis, F.RBMemoShowTDiffCenter_Mag,
       F.RBMemoShowTDiffCenter_Cap, F.RBMemoShowTDiffRim1_Mag, F.RBMemoShowADiffRim1_Mag, F.CbxShowAC_Mag,
       F.CbxShowAC_Cap, F.CbxShowCenterWidth_Cap, F.CbxShowDriveStrength, F.Rb5hour, F.RB1hour, F.RB1Quarter},
      Image,
      TimeStrings,
      Logging};
  TCompass Compass;
  TCalcQuadrature Quadrature{Image};
  TCalcPosition Position{Image, P, Quadrature};
  TPositionPresenter PositionPresenter{F, P, Canvas, Compass};
  TReportPresenter Presenter{F, LargeADC, P, PositionPresenter};
  TReportHandling Handling{Image, P, F.Memo, Logging, TimeDisplay, Position, Presenter};
};
