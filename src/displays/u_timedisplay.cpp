/*
 * Keeps twelve sample traces as shift registers and draws the selected ones on the grid plotter.
 * Each sampling call shifts and fills the traces of one update group. The fast and slow groups
 * then copy the stamp, the selection and the selected traces into FPending and leave the canvas a
 * callback that draws that copy on its next read. Drawing at once through TimeDisplay_Init first
 * cancels any such callback.
 */
#include "displays/u_timedisplay.h"

#include <algorithm>

namespace {
// The scale the window starts with, for a moment when none of the three is selected.
constexpr int32_t DefaultMaxCounts = 17;
// Indices 0 and 1 stay as first allocated; the shift register starts here.
constexpr int32_t FirstShifted = 2;
}  // namespace

TTimeDisplayPanel::TTimeDisplayPanel(TCanvas& Form, const TTimeDisplayControls& Controls, const TProcessImage& Image,
                                     const TTimeStrings& TimeStrings, const TLogging& Logging)
    : FForm(Form), FControls(Controls), FImage(Image), FTimeStrings(TimeStrings), FLogging(Logging) {}

TTimeDisplayPanel::~TTimeDisplayPanel() {
  // The pending callback captures this, so it is dropped before the panel goes away and the canvas
  // can no longer call into it.
  FForm.DrawWhenRead(nullptr);
}

void TTimeDisplayPanel::DrawEmpty(const std::string& Stamp) {
  TimeDisplay.Init(FForm, TIMEDISPLAY_LEFT, TIMEDISPLAY_TOP, TIMEDISPLAY_NUM_XDIVS, TIMEDISPLAY_NUM_YDIVS,
                   TIMEDISPLAY_NUM_XPIXPERDIV, TIMEDISPLAY_NUM_YPIXPERDIV, TIMEDISPLAY_GRIDCOLOR);
  TimeDisplay.WriteText(2, 2, Stamp);
  // With the 10 by 50 pixel grid NPoints is 500, so each trace holds 501 samples; resize keeps the
  // samples already held and zero-fills any new ones.
  NPoints = std::max(TimeDisplay.SC_Width, 0);
  for (TTrace& T : Trace) T.resize(static_cast<size_t>(NPoints) + 1, 0);
  TimeDisplayIsInitialized = true;
}

void TTimeDisplayPanel::TimeDisplay_Init() {
  FForm.DrawWhenRead(nullptr);  // what is drawn now replaces a refresh not yet drawn
  DrawEmpty(FTimeStrings.DateTimeStamp());
}

TTimeDisplayPanel::TTraceChoice TTimeDisplayPanel::SelectedTraces() const {
  TTraceChoice Chosen{};
  for (size_t K = 0; K < Chosen.size(); ++K) Chosen[K] = TimeDisplayTraces[K].Selected(FControls);
  return Chosen;
}

void TTimeDisplayPanel::PlotTraces(const std::array<TTrace, TimeDisplayTraceCount>& Traces,
                                   const TTraceChoice& Chosen) {
  for (size_t K = 0; K < Traces.size(); ++K)
    if (Chosen[K]) TimeDisplay.PlotTrace(Traces[K], TimeDisplayTraces[K].Color);
}

void TTimeDisplayPanel::TimeDisplay_Refresh() {
  TimeDisplay_Init();
  PlotTraces(Trace, SelectedTraces());
}

void TTimeDisplayPanel::RefreshWhenRead() {
  FPending.Stamp = FTimeStrings.DateTimeStamp();
  FPending.Selected = SelectedTraces();
  for (size_t K = 0; K < Trace.size(); ++K)
    if (FPending.Selected[K]) FPending.Trace[K] = Trace[K];  // reuses the copy's storage
  FForm.DrawWhenRead([this] { DrawPendingRefresh(); });
}

void TTimeDisplayPanel::DrawPendingRefresh() {
  DrawEmpty(FPending.Stamp);
  PlotTraces(FPending.Trace, FPending.Selected);
}

bool TTimeDisplayPanel::ShiftAndStore(TTraceUpdate Group) {
  // Before the first init the traces are empty, and returning false also keeps Fast and Slow from
  // scheduling a refresh.
  if (!TimeDisplayIsInitialized) return false;
  for (size_t K = 0; K < Trace.size(); ++K) {
    const TTraceSpec& Row = TimeDisplayTraces[K];
    if (Row.UpdatedBy != Group) continue;
    TTrace& T = Trace[K];
    if (NPoints > FirstShifted) {
      // With NPoints 500 this moves T[3..500] to T[2..499], leaving T[500] holding its old value
      // until it is overwritten.
      std::copy(T.begin() + FirstShifted + 1, T.begin() + NPoints + 1, T.begin() + FirstShifted);
    }
    // When no sample is available the newest slot keeps its previous value, so the last sample is
    // repeated.
    if (const std::optional<int32_t> Sample = Row.NewestSample(FImage, FTimeStrings)) {
      T[static_cast<size_t>(NPoints)] = *Sample;
    }
  }
  return true;
}

void TTimeDisplayPanel::TimeDisplay_Update_TCenterDiff_Mag() {
  ShiftAndStore(TTraceUpdate::TCenterDiff_Mag);
}
void TTimeDisplayPanel::TimeDisplay_Update_TCenterDiff_Cap() {
  ShiftAndStore(TTraceUpdate::TCenterDiff_Cap);
}
void TTimeDisplayPanel::TimeDisplay_Update_TRim1Diff_Mag() {
  ShiftAndStore(TTraceUpdate::TRim1Diff_Mag);
}
void TTimeDisplayPanel::TimeDisplay_Update_ARim1Diff_Mag() {
  ShiftAndStore(TTraceUpdate::ARim1Diff_Mag);
}

void TTimeDisplayPanel::TimeDisplay_Update_Fast() {
  if (ShiftAndStore(TTraceUpdate::Fast)) RefreshWhenRead();
}

void TTimeDisplayPanel::TimeDisplay_Update_Slow() {
  if (ShiftAndStore(TTraceUpdate::Slow)) RefreshWhenRead();
}

void TTimeDisplayPanel::TimerEverySecondTimer() {
  int32_t MaxCounts = DefaultMaxCounts;
  // The last selected scale in table order wins; when none is selected the count stays at 17.
  for (const TSlowScale& Scale : SlowScales) {
    if (Scale.Selected(FControls)) MaxCounts = Scale.MaxCounts;
  }
  ++SixMinutesCounter;
  // The slow group is sampled every MaxCounts + 1 seconds: with 17 the counter runs from 0 to 18.
  // The first slow sample takes one tick more, because the counter starts at -1.
  if (SixMinutesCounter > MaxCounts) {
    SixMinutesCounter = 0;
    if (TimeDisplayIsInitialized) TimeDisplay_Update_Slow();
  }
}

void TTimeDisplayPanel::ButtRefreshTimeDisplayClick() {
  TimeDisplay_Init();
  TimeDisplay_Refresh();
}

void TTimeDisplayPanel::ButtSaveLinGraphClick() {
  if (!TimeDisplayIsInitialized) return;
  TimeDisplay.SaveImageToFile(FLogging.LoggingPath + "TimeDisplay_" + FTimeStrings.DateTimeStamp3());
}
