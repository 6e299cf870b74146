/*
 * Acts on a report that DecodeReport has put into the image. HandleReport shows the readings, then
 * works through the centre passes, position, missed passes, rim-one pass and remaining events in a
 * fixed order, and finally derives the lamps and counts the hold counters down. An event flag
 * latched by DecodeStatus is cleared by the step that handles it, and that step loads the event's
 * hold counter with StatusDisplayTime. Lamps are computed afresh from the tables below on each
 * report. Because CountDown runs after the lamps are shown, a counter loaded by this report lights
 * its lamp for this same report.
 */
#include "link/report_handling.h"

#include <exception>
#include <string>

#include "link/report_decoding.h"
#include "logging/text_format.h"
#include "model/console_error.h"
#include "model/deferred_errors.h"

namespace {

using TImg = TProcessImage;

// Events acted on after position processing: a latched event is cleared when handled; a level
// flag (over range) only loads its counter while it is on.
struct TEvent {
  // Member pointers into the image, so the one loop in OtherEvents serves every entry.
  bool TProcessImage::*Flag;
  uint8_t TProcessImage::*LEDCounter;
  bool Latched;
};

// The centre-pass, missed-centre and rim-one events are not listed: CenterPass_Cap,
// CenterPass_Mag, MissedCenterPasses and Rim1Pass clear those flags and load those counters
// themselves.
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

// Each instantiation is an ordinary function with its member fixed at compile time, which lets it
// sit in TLampRule's plain function pointer.
template <auto Counter>
bool Held(const TProcessImage& I) {
  return I.*Counter > 0;
}
template <auto Flag>
bool Level(const TProcessImage& I) {
  return I.*Flag;
}

// Each lamp and what lights it.
struct TLampRule {
  bool TLampStates::*Lamp;
  bool (*Lit)(const TProcessImage&);
};

// One rule for each of the twenty TLampStates fields. The over-range lamps read the hold counter
// rather than the level flag, so they stay lit for the hold time after the controller stops
// reporting over range.
const TLampRule LampRules[] = {
    {&TLampStates::SeenCenter_Mag, Held<&TImg::LEDCounter_SeenCenter_Mag>},
    {&TLampStates::MissedCenter_Mag, Held<&TImg::LEDCounter_MissedCenter_Mag>},
    {&TLampStates::SeenCenter_Cap, Held<&TImg::LEDCounter_SeenCenter_Cap>},
    {&TLampStates::MissedCenter_Cap, Held<&TImg::LEDCounter_MissedCenter_Cap>},
    {&TLampStates::SeenRim1_Mag, Held<&TImg::LEDCounter_SeenRim1_Mag>},
    {&TLampStates::MissedRim1_Mag, Held<&TImg::LEDCounter_MissedRim1_Mag>},
    {&TLampStates::SeenRim2_Mag, Held<&TImg::LEDCounter_SeenRim2_Mag>},
    {&TLampStates::MissedRim2_Mag, Held<&TImg::LEDCounter_MissedRim2_Mag>},
    {&TLampStates::HalfSwing, Level<&TImg::HalfSwing>},
    {&TLampStates::HaveSync, Level<&TImg::HaveSync>},
    {&TLampStates::MaxDriveLevel, Level<&TImg::UseMaximalDriveCurrent>},
    {&TLampStates::MinDriveLevel, Level<&TImg::UseMinimalDriveCurrent>},
    {&TLampStates::DDS_FrequencyChanged, Held<&TImg::LEDCounter_DDS_FrequencyChanged>},
    {&TLampStates::OverRangeCenter_Mag, Held<&TImg::LEDCounter_OverRangeCenter_Mag>},
    {&TLampStates::OverRangeCenter_Cap, Held<&TImg::LEDCounter_OverRangeCenter_Cap>},
    {&TLampStates::OverRangeRim1_Mag, Held<&TImg::LEDCounter_OverRangeRim1_Mag>},
    {&TLampStates::OverRangeRim2_Mag, Held<&TImg::LEDCounter_OverRangeRim2_Mag>},
    {&TLampStates::DidResyncMyself, Level<&TImg::DidResyncMyself>},
    {&TLampStates::BME280Error, Level<&TImg::BME280Error>},
    {&TLampStates::GeneralError, Level<&TImg::GeneralError>},
};

}  // namespace

TReportHandling::TReportHandling(TProcessImage& Image, const TParameterSet& Parameters, TMemo& Memo, TLogging& Logging,
                                 TTimeDisplayPanel& TimeDisplay, TCalcPosition& Position, TReportView& View)
    : FImage(Image),
      FParameters(Parameters),
      FMemo(Memo),
      FLogging(Logging),
      FTimeDisplay(TimeDisplay),
      FPosition(Position),
      FView(View) {}

bool TReportHandling::ProcessInMessage() {
  if (!DecodeReport(FImage, FLogging, FMemo)) return false;
  HandleReport();
  return true;
}

// An exception from any step leaves this method at once and skips every later step for this
// report, including the lamps and the countdown.
void TReportHandling::HandleReport() {
  FView.ShowReadings(FImage);
  if (FParameters.LogPMS) FLogging.LogPMSRaw();  // still sees this report's centre-pass flags
  if (FImage.SeenCenter_Cap) CenterPass_Cap();
  if (FImage.SeenCenter_Mag) CenterPass_Mag();
  if (FParameters.PositionOnly) return;

  FView.ShowPeriod(FImage.PeriodTime_Ticks);
  const TSwingGeometry Geometry = FPosition.ProcessPositionData();
  FView.ShowPosition(Geometry);
  if (Geometry.SwingComplete) FLogging.LogData();  // one record per full swing
  MissedCenterPasses();
  if (FImage.SeenRim1_Mag) FView.ShowRim1Differences(Rim1Pass());
  OtherEvents();
  FView.ShowLamps(Lamps());
  CountDown();
}

// The difference is widened to int32_t so that it can go negative: pass times 5030 and then 5000
// give -30. The period is the sum of this pass time and the previous one, 5000 + 5030 = 10030
// ticks. The time display is updated once the difference is stored, before PrevTPassCenter_Cap is
// overwritten.
void TReportHandling::CenterPass_Cap() {
  TProcessImage& I = FImage;
  I.SeenCenter_Cap = false;
  I.LEDCounter_SeenCenter_Cap = StatusDisplayTime;
  I.TPassCenterDiff_Cap = int32_t{I.TPassCenter_Cap} - int32_t{I.PrevTPassCenter_Cap};
  FTimeDisplay.TimeDisplay_Update_TCenterDiff_Cap();
  I.PeriodTime_Cap_Ticks = uint32_t{I.TPassCenter_Cap} + uint32_t{I.PrevTPassCenter_Cap};
  I.PrevTPassCenter_Cap = I.TPassCenter_Cap;
  if (FParameters.MemoShowTDiffCenter_Cap) {
    FMemo.Add(
        Fmt("CC %6d %6d %6d", int{I.TPassCenter_Cap}, I.TPassCenterDiff_Cap, static_cast<int>(I.PeriodTime_Cap_Ticks)));
  }
  // Only the channel chosen by Drive_SyncMode supplies PeriodTime_Ticks and sets SeenCenter; the
  // other channel still computes and shows its own figures.
  if (FParameters.Drive_SyncMode == Drive_SyncByCenter_Cap) {
    I.PeriodTime_Ticks = I.PeriodTime_Cap_Ticks;
    I.SeenCenter = true;
    FTimeDisplay.TimeDisplay_Update_Fast();
  }
}

// The same steps as CenterPass_Cap, taken for the magnetic channel.
void TReportHandling::CenterPass_Mag() {
  TProcessImage& I = FImage;
  I.SeenCenter_Mag = false;
  I.LEDCounter_SeenCenter_Mag = StatusDisplayTime;
  I.TPassCenterDiff_Mag = static_cast<int32_t>(I.TPassCenter_Mag) - static_cast<int32_t>(I.PrevTPassCenter_Mag);
  FTimeDisplay.TimeDisplay_Update_TCenterDiff_Mag();
  I.PeriodTime_Mag_Ticks = I.TPassCenter_Mag + I.PrevTPassCenter_Mag;
  I.PrevTPassCenter_Mag = I.TPassCenter_Mag;
  if (FParameters.MemoShowTDiffCenter_Mag) {
    FMemo.Add(Fmt("CM %6d %6d %6d", static_cast<int>(I.TPassCenter_Mag), I.TPassCenterDiff_Mag,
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
  // The capacitive miss goes to both the log and the event log, the magnetic miss only to the
  // event log. Each flag is cleared and its counter loaded before any line is written, so a log
  // that fails does not leave the event to be handled again on the next report.
  if (I.MissedCenter_Cap) {
    I.MissedCenter_Cap = false;
    I.LEDCounter_MissedCenter_Cap = StatusDisplayTime;
    Write([this] { FLogging.AddToLog("** Center Pass Cap Missed"); });
    Write([this] { FLogging.AddToEventLog("Center Pass Cap Missed"); });
    FMemo.Add("Center Pass_Cap Missed");
  }
  if (I.MissedCenter_Mag) {
    I.MissedCenter_Mag = false;
    I.LEDCounter_MissedCenter_Mag = StatusDisplayTime;
    Write([this] { FLogging.AddToEventLog("Center Pass Mag Missed"); });
    FMemo.Add("Center Pass_Mag Missed");
  }
  Failure.RaiseFirst();
}

// Time and peak-amplitude differences against the previous rim-one pass. Each is stored in the
// image and traced before its Prev value is replaced; a peak falling from 900 to 870 gives an
// ADiff of -30.
TRimDifferences TReportHandling::Rim1Pass() {
  TProcessImage& I = FImage;
  I.SeenRim1_Mag = false;
  I.LEDCounter_SeenRim1_Mag = StatusDisplayTime;

  I.TDiffRim1_Mag = int32_t{I.TPassRim1_Mag} - int32_t{I.PrevTPassRim1_Mag};
  FTimeDisplay.TimeDisplay_Update_TRim1Diff_Mag();
  I.PrevTPassRim1_Mag = I.TPassRim1_Mag;

  I.ADiffRim1_Mag = int32_t{I.APeakRim1_Mag} - int32_t{I.PrevAPeakRim1_Mag};
  FTimeDisplay.TimeDisplay_Update_ARim1Diff_Mag();
  I.PrevAPeakRim1_Mag = I.APeakRim1_Mag;

  if (FParameters.MemoShowADiffRim1_Mag) {
    FMemo.Add(Fmt("APR %5d %5d", I.ADiffRim1_Mag, int{I.APeakRim1_Mag}));
  }
  if (FParameters.MemoShowTDiffRim1_Mag) {
    FMemo.Add(Fmt("TDR %5d %5d", int{I.TPassRim1_Mag}, I.TDiffRim1_Mag));
  }
  return {I.TDiffRim1_Mag, I.ADiffRim1_Mag};
}

// A level flag is left on, so its counter is reloaded on every report while the condition lasts
// and only starts running down once it ends. A latched flag is cleared, so it loads its counter
// once per event.
void TReportHandling::OtherEvents() {
  for (const TEvent& E : OtherEventTable) {
    if (!(FImage.*E.Flag)) continue;
    if (E.Latched) FImage.*E.Flag = false;
    FImage.*E.LEDCounter = StatusDisplayTime;
  }
}

TLampStates TReportHandling::Lamps() const {
  TLampStates States;
  for (const TLampRule& R : LampRules) States.*R.Lamp = R.Lit(FImage);
  return States;
}

// Counting stops at zero, so an idle counter never wraps round to 255.
void TReportHandling::CountDown() {
  for (uint8_t TProcessImage::*Counter : LEDCounters) {
    if (FImage.*Counter > 0) --(FImage.*Counter);
  }
}
