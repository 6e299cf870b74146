#pragma once
// Shows report handling's figures and lamps on the main window: every raw reading in its field
// with its width (and the large ADC window's six while it is shown), the period, the rim-one
// pass differences, the position through the position presenter, and the status lamps in their
// two colours.

#include "console/position_presenter.h"
#include "link/report_view.h"
#include "model/form_large_adc.h"
#include "model/form_main.h"
#include "model/parameter_set.h"

// Indicator colours: lit and dark.
inline constexpr TColor IndicatorLit = clRed;
inline constexpr TColor IndicatorDark = clLime;

class TReportPresenter : public TReportView {
 public:
  TReportPresenter(TFormMain& FrmMain, TFormLargeADC& FrmLargeADC, const TParameterSet& Parameters,
                   TPositionPresenter& Position);

  void ShowReadings(const TProcessImage& Image) override;
  void ShowPeriod(uint32_t PeriodTime_Ticks) override;
  void ShowPosition(const TSwingGeometry& Geometry) override;
  void ShowRim1Differences(const TRimDifferences& Differences) override;
  void ShowLamps(const TLampStates& Lamps) override;

 private:
  TFormMain& FFrmMain;
  TFormLargeADC& FFrmLargeADC;
  const TParameterSet& FParameters;
  TPositionPresenter& FPosition;
};
