#include "link/report_handling.h"

#include "model/deferred_errors.h"

#include <charconv>
#include <exception>
#include <string>

#include "link/report_decoding.h"
#include "logging/text_format.h"
#include "model/console_error.h"

namespace {

// An integer right-aligned in Width, as "%<Width>d" writes it.
std::string IntText(int64_t Value, int Width) {
  char Digits[24];
  const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  const int Length = static_cast<int>(Result.ptr - Digits);
  std::string Text(Width > Length ? static_cast<size_t>(Width - Length) : 0, ' ');
  Text.append(Digits, static_cast<size_t>(Length));
  return Text;
}

template <auto Member>
int64_t Reading(const TProcessImage& I) {
  return static_cast<int64_t>(I.*Member);
}

// A read-only field of the main window and the integer it shows.
struct TReadingField {
  TTextField TFormMain::*Field;
  int Width;
  int64_t (*Value)(const TProcessImage&);
};

using TImg = TProcessImage;
using TFrm = TFormMain;

const TReadingField ReadingFields[] = {
    {&TFrm::TbxFirmwareBuildDate, 6, Reading<&TImg::FirmwareBuildDate>},
    {&TFrm::TbxAdcCenter_Cap, 4, Reading<&TImg::ADC_Center_Cap>},
    {&TFrm::TbxAPeakCenter_Cap, 4, Reading<&TImg::APeakCenter_Cap>},
    {&TFrm::TbxABaseCenter_Cap, 5, Reading<&TImg::ABaseCenter_Cap>},
    {&TFrm::TbxTPasscenter_Cap, 5, Reading<&TImg::TPassCenter_Cap>},
    {&TFrm::TbxHalfHeightCenter_Cap, 5, Reading<&TImg::HalfHeightCenter_Cap>},
    {&TFrm::TbxWidthCenter_Cap, 4, Reading<&TImg::WidthCenter_Cap>},
    {&TFrm::TbxAdcCenter_Mag, 5, Reading<&TImg::ADC_Center_Mag>},
    {&TFrm::TbxAPeakCenter_Mag, 5, Reading<&TImg::APeakCenter_Mag>},
    {&TFrm::TbxAMidCenter_Mag, 5, Reading<&TImg::AMidCenter_Mag>},
    {&TFrm::TbxTPassCenter_Mag, 4, Reading<&TImg::TPassCenter_Mag>},
    {&TFrm::TbxAdcRim_Cap, 4, Reading<&TImg::ADC_Rim_Cap>},
    {&TFrm::TbxAdcRim_Mag, 4, Reading<&TImg::ADC_Rim_Mag>},
    {&TFrm::TbxAMidRim_Mag, 4, Reading<&TImg::AMidRim_Mag>},
    {&TFrm::TbxAPeakRim1_Mag, 4, Reading<&TImg::APeakRim1_Mag>},
    {&TFrm::TbxAPeakRim2_Mag, 4, Reading<&TImg::APeakRim2_Mag>},
    {&TFrm::TbxTPassRim1_Mag, 4, Reading<&TImg::TPassRim1_Mag>},
    {&TFrm::TbxTPassRim2_Mag, 4, Reading<&TImg::TPassRim2_Mag>},
    {&TFrm::TbxBME_Hygro, 3, Reading<&TImg::BME_Hygro>},
    {&TFrm::TbxNorth, 4, Reading<&TImg::ADC_North>},
    {&TFrm::TbxSouth, 4, Reading<&TImg::ADC_South>},
    {&TFrm::TbxEast, 4, Reading<&TImg::ADC_East>},
    {&TFrm::TbxWest, 4, Reading<&TImg::ADC_West>},
};

// The climate readings come in tenths and are shown as reals with one decimal.
struct TTenthsField {
  TTextField TFormMain::*Field;
  int Width;
  int16_t TProcessImage::*Value;
};

const TTenthsField TenthsFields[] = {
    {&TFrm::TbxBME_Temperature, 5, &TImg::BME_Temperature},
    {&TFrm::TbxBME_Baro, 6, &TImg::BME_Baro},
};

// The large ADC window's six fields, in the order they are written.
struct TLargeADCField {
  TTextField TFormLargeADC::*Field;
  int64_t (*Value)(const TProcessImage&);
};

constexpr int LargeADCWidth = 4;

const TLargeADCField LargeADCFields[] = {
    {&TFormLargeADC::TbxNorth, Reading<&TImg::ADC_North>},
    {&TFormLargeADC::TbxSouth, Reading<&TImg::ADC_South>},
    {&TFormLargeADC::TbxEast, Reading<&TImg::ADC_East>},
    {&TFormLargeADC::TbxWest, Reading<&TImg::ADC_West>},
    {&TFormLargeADC::TbxCenter_Cap, Reading<&TImg::ADC_Center_Cap>},
    {&TFormLargeADC::TbxCenter_Mag, Reading<&TImg::ADC_Center_Mag>},
};

// Events acted on after position processing: a latched event is cleared when handled; a level
// flag (over range) only loads its counter while it is on.
struct TEvent {
  bool TProcessImage::*Flag;
  uint8_t TProcessImage::*LEDCounter;
  bool Latched;
};

const TEvent OtherEventTable[] = {
    {&TImg::MissedRim1_Mag, &TImg::LEDCounter_MissedRim1_Mag, true},
    {&TImg::SeenRim2_Mag, &TImg::LEDCounter_SeenRim2_Mag, true},
    {&TImg::MissedRim2_Mag, &TImg::LEDCounter_MissedRim2_Mag, true},
    {&TImg::DDS_FrequencyChanged, &TImg::LEDCounter_DDS_FrequencyChanged, true},
    {&TImg::OverRangeCenter_Cap, &TImg::LEDCounter_OverRangeCenter_Cap, false},
    {&TImg::OverRangeCenter_Mag, &TImg::LEDCounter_OverRangeCenter_Mag, false},
    {&TImg::OverRangeRim1_Mag, &TImg::LEDCounter_OverRangeRim1_Mag, false},
    {&TImg::OverRangeRim2_Mag, &TImg::LEDCounter_OverRangeRim2_Mag, false},
};

// The thirteen hold counters.
uint8_t TProcessImage::*const LEDCounters[] = {
    &TImg::LEDCounter_SeenCenter_Cap,       &TImg::LEDCounter_MissedCenter_Cap,
    &TImg::LEDCounter_SeenCenter_Mag,       &TImg::LEDCounter_MissedCenter_Mag,
    &TImg::LEDCounter_SeenRim1_Mag,         &TImg::LEDCounter_MissedRim1_Mag,
    &TImg::LEDCounter_SeenRim2_Mag,         &TImg::LEDCounter_MissedRim2_Mag,
    &TImg::LEDCounter_DDS_FrequencyChanged, &TImg::LEDCounter_OverRangeCenter_Cap,
    &TImg::LEDCounter_OverRangeCenter_Mag,  &TImg::LEDCounter_OverRangeRim1_Mag,
    &TImg::LEDCounter_OverRangeRim2_Mag,
};

template <auto Counter>
bool Held(const TProcessImage& I) {
  return I.*Counter > 0;
}
template <auto Flag>
bool Level(const TProcessImage& I) {
  return I.*Flag;
}

struct TIndicator {
  TLabel TFormMain::*Label;
  bool (*Lit)(const TProcessImage&);
};

const TIndicator Indicators[] = {
    {&TFrm::LblStatusSeenCenter_Mag, Held<&TImg::LEDCounter_SeenCenter_Mag>},
    {&TFrm::LblStatusMissedCenter_Mag, Held<&TImg::LEDCounter_MissedCenter_Mag>},
    {&TFrm::LblStatusSeenCenter_Cap, Held<&TImg::LEDCounter_SeenCenter_Cap>},
    {&TFrm::LblStatusMissedcenter_Cap, Held<&TImg::LEDCounter_MissedCenter_Cap>},
    {&TFrm::LblStatusSeenRim1_Mag, Held<&TImg::LEDCounter_SeenRim1_Mag>},
    {&TFrm::LblStatusMissedRim1_Mag, Held<&TImg::LEDCounter_MissedRim1_Mag>},
    {&TFrm::LblStatusSeenRim2_Mag, Held<&TImg::LEDCounter_SeenRim2_Mag>},
    {&TFrm::LblStatusMissedRim2_Mag, Held<&TImg::LEDCounter_MissedRim2_Mag>},
    {&TFrm::LblStatusHalfSwing, Level<&TImg::HalfSwing>},
    {&TFrm::LblStatusHaveSync, Level<&TImg::HaveSync>},
    {&TFrm::LblStatusMaxDriveLevel, Level<&TImg::UseMaximalDriveCurrent>},
    {&TFrm::LblStatusMinDriveLevel, Level<&TImg::UseMinimalDriveCurrent>},
    {&TFrm::LblStatusDDS_FrequencyChanged, Held<&TImg::LEDCounter_DDS_FrequencyChanged>},
    {&TFrm::LblOverRangeCenter_Mag, Held<&TImg::LEDCounter_OverRangeCenter_Mag>},
    {&TFrm::LblOverRangeCenter_Cap, Held<&TImg::LEDCounter_OverRangeCenter_Cap>},
    {&TFrm::LblOverRangeRim1_Mag, Held<&TImg::LEDCounter_OverRangeRim1_Mag>},
    {&TFrm::LblOverRangeRim2_Mag, Held<&TImg::LEDCounter_OverRangeRim2_Mag>},
    {&TFrm::LblStatusDidReSyncMySelf, Level<&TImg::DidResyncMyself>},
    {&TFrm::LblStatusBME280Error, Level<&TImg::BME280Error>},
    {&TFrm::LblStatusGeneralError, Level<&TImg::GeneralError>},
};

}  // namespace

TReportHandling::TReportHandling(TProcessImage& Image, TParameterSet& Parameters, TFormMain& FrmMain,
                                 TFormLargeADC& FrmLargeADC, TLogging& Logging, TTimeDisplayPanel& TimeDisplay,
                                 TCalcPosition& Position)
    : FImage(Image),
      FParameters(Parameters),
      FFrmMain(FrmMain),
      FFrmLargeADC(FrmLargeADC),
      FLogging(Logging),
      FTimeDisplay(TimeDisplay),
      FPosition(Position) {}

bool TReportHandling::ProcessInMessage() {
  if (!DecodeReport(FImage, FLogging, FFrmMain.Memo)) return false;
  HandleReport();
  return true;
}

void TReportHandling::HandleReport() {
  ShowReadings();
  if (FParameters.LogPMS) FLogging.LogPMSRaw();  // still sees this report's centre-pass flags
  if (FImage.SeenCenter_Cap) CenterPass_Cap();
  if (FImage.SeenCenter_Mag) CenterPass_Mag();
  if (FParameters.PositionOnly) return;

  FFrmMain.TbxPeriodTime_ticks.Text = IntText(FImage.PeriodTime_Ticks, 5);
  FPosition.ProcessPositionData();
  MissedCenterPasses();
  if (FImage.SeenRim1_Mag) Rim1Pass();
  OtherEvents();
  ColourIndicators();
  CountDown();
}

void TReportHandling::ShowReadings() {
  const TProcessImage& I = FImage;
  for (const TReadingField& R : ReadingFields) (FFrmMain.*R.Field).Text = IntText(R.Value(I), R.Width);
  for (const TTenthsField& R : TenthsFields) (FFrmMain.*R.Field).Text = FormatFixed(I.*R.Value / 10.0, R.Width, 1);

  if (FParameters.ShowFormLargeADC) {
    for (const TLargeADCField& R : LargeADCFields) (FFrmLargeADC.*R.Field).Text = IntText(R.Value(I), LargeADCWidth);
  }
}

void TReportHandling::CenterPass_Cap() {
  TProcessImage& I = FImage;
  I.SeenCenter_Cap = false;
  I.LEDCounter_SeenCenter_Cap = StatusDisplayTime;
  I.TPassCenterDiff_Cap = int32_t{I.TPassCenter_Cap} - int32_t{I.PrevTPassCenter_Cap};
  FTimeDisplay.TimeDisplay_Update_TCenterDiff_Cap();
  I.PeriodTime_Cap_Ticks = uint32_t{I.TPassCenter_Cap} + uint32_t{I.PrevTPassCenter_Cap};
  I.PrevTPassCenter_Cap = I.TPassCenter_Cap;
  if (FParameters.MemoShowTDiffCenter_Cap) {
    FFrmMain.MemoAdd(
        Fmt("CC %6d %6d %6d", int{I.TPassCenter_Cap}, I.TPassCenterDiff_Cap, static_cast<int>(I.PeriodTime_Cap_Ticks)));
  }
  if (FParameters.Drive_SyncMode == Drive_SyncByCenter_Cap) {
    I.PeriodTime_Ticks = I.PeriodTime_Cap_Ticks;
    I.SeenCenter = true;
    FTimeDisplay.TimeDisplay_Update_Fast();
  }
}

void TReportHandling::CenterPass_Mag() {
  TProcessImage& I = FImage;
  I.SeenCenter_Mag = false;
  I.LEDCounter_SeenCenter_Mag = StatusDisplayTime;
  I.TPassCenterDiff_Mag = static_cast<int32_t>(I.TPassCenter_Mag) - static_cast<int32_t>(I.PrevTPassCenter_Mag);
  FTimeDisplay.TimeDisplay_Update_TCenterDiff_Mag();
  I.PeriodTime_Mag_Ticks = I.TPassCenter_Mag + I.PrevTPassCenter_Mag;
  I.PrevTPassCenter_Mag = I.TPassCenter_Mag;
  if (FParameters.MemoShowTDiffCenter_Mag) {
    FFrmMain.MemoAdd(Fmt("CM %6d %6d %6d", static_cast<int>(I.TPassCenter_Mag), I.TPassCenterDiff_Mag,
                         static_cast<int>(I.PeriodTime_Mag_Ticks)));
  }
  if (FParameters.Drive_SyncMode == Drive_SyncByCenter_Mag) {
    I.PeriodTime_Ticks = I.PeriodTime_Mag_Ticks;
    I.SeenCenter = true;
    FTimeDisplay.TimeDisplay_Update_Fast();
  }
}

void TReportHandling::MissedCenterPasses() {
  TProcessImage& I = FImage;
  // Each channel gets its line even when an earlier one cannot be written; the first failure
  // is raised once all three have been tried.
  TDeferredErrors Failure;
  const auto Write = [&Failure](auto&& Output) { Failure.Try(Output); };
  if (I.MissedCenter_Cap) {
    I.MissedCenter_Cap = false;
    I.LEDCounter_MissedCenter_Cap = StatusDisplayTime;
    Write([this] { FLogging.AddToLog("** Center Pass Cap Missed"); });
    Write([this] { FLogging.AddToEventLog("Center Pass Cap Missed"); });
    FFrmMain.MemoAdd("Center Pass_Cap Missed");
  }
  if (I.MissedCenter_Mag) {
    I.MissedCenter_Mag = false;
    I.LEDCounter_MissedCenter_Mag = StatusDisplayTime;
    Write([this] { FLogging.AddToEventLog("Center Pass Mag Missed"); });
    FFrmMain.MemoAdd("Center Pass_Mag Missed");
  }
  Failure.RaiseFirst();
}

void TReportHandling::Rim1Pass() {
  TProcessImage& I = FImage;
  I.SeenRim1_Mag = false;
  I.LEDCounter_SeenRim1_Mag = StatusDisplayTime;

  I.TDiffRim1_Mag = int32_t{I.TPassRim1_Mag} - int32_t{I.PrevTPassRim1_Mag};
  FTimeDisplay.TimeDisplay_Update_TRim1Diff_Mag();
  FFrmMain.TbxTDiffRim1_Mag.Text = IntText(I.TDiffRim1_Mag, 5);
  I.PrevTPassRim1_Mag = I.TPassRim1_Mag;

  I.ADiffRim1_Mag = int32_t{I.APeakRim1_Mag} - int32_t{I.PrevAPeakRim1_Mag};
  FTimeDisplay.TimeDisplay_Update_ARim1Diff_Mag();
  I.PrevAPeakRim1_Mag = I.APeakRim1_Mag;
  FFrmMain.TbxAPeakRim1Diff_Mag.Text = IntText(I.ADiffRim1_Mag, 5);

  if (FParameters.MemoShowADiffRim1_Mag) {
    FFrmMain.MemoAdd(Fmt("APR %5d %5d", I.ADiffRim1_Mag, int{I.APeakRim1_Mag}));
  }
  if (FParameters.MemoShowTDiffRim1_Mag) {
    FFrmMain.MemoAdd(Fmt("TDR %5d %5d", int{I.TPassRim1_Mag}, I.TDiffRim1_Mag));
  }
}

void TReportHandling::OtherEvents() {
  for (const TEvent& E : OtherEventTable) {
    if (!(FImage.*E.Flag)) continue;
    if (E.Latched) FImage.*E.Flag = false;
    FImage.*E.LEDCounter = StatusDisplayTime;
  }
}

void TReportHandling::ColourIndicators() {
  for (const TIndicator& L : Indicators) {
    (FFrmMain.*L.Label).Color = L.Lit(FImage) ? IndicatorLit : IndicatorDark;
  }
}

void TReportHandling::CountDown() {
  for (uint8_t TProcessImage::*Counter : LEDCounters) {
    if (FImage.*Counter > 0) --(FImage.*Counter);
  }
}
