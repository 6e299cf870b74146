#include "analysis/precession_tracker.h"

#include <cmath>

#include "analysis/precession_laws.h"

void Deviation(double MeasuredDegPerHour, double ExpectedDegPerHour, double& DeviationDegPerHour,
               double& DeviationPercent) {
  DeviationDegPerHour = MeasuredDegPerHour - ExpectedDegPerHour;
  DeviationPercent =
      std::fabs(ExpectedDegPerHour) > 0 ? DeviationDegPerHour / std::fabs(ExpectedDegPerHour) * 100.0 : std::nan("");
  if (!std::isfinite(DeviationDegPerHour)) DeviationDegPerHour = DeviationPercent = std::nan("");
}

TPrecessionTracker::TPrecessionTracker() {
  for (int S = 0; S < PrecessionSpanCount; ++S) FSpans[S] = TSpanBlocks(SpanSeconds[S]);
}

void TPrecessionTracker::Start(double StartS) {
  FStarted = true;
  FStartS = StartS;
  FLastS = 0;
  FLastSettling = false;
  FSwings = 0;
  FUnwrapper.Reset();
  FPlot.clear();
  for (TSpanBlocks& S : FSpans) S.Clear();
}

bool TPrecessionTracker::Accepts(double TimeS) const {
  if (!FStarted || !std::isfinite(TimeS)) return false;
  const double T = TimeS - FStartS;
  if (FSwings > 0 && T < FLastS) return false;
  // Times thousands of years from the start (or a start that is not a time) are a broken clock.
  return std::fabs(T) <= 1e11;
}

void TPrecessionTracker::AddSwing(const TSwingSample& Swing, double LatitudeDeg) {
  if (!Accepts(Swing.TimeS) || !std::isfinite(Swing.AngleDeg)) return;
  AddToSpans(FUnwrapper.Next(Swing, FStartS, FoucaultRateDegPerHour(LatitudeDeg)));
}

void TPrecessionTracker::AddSwing(double TimeS, double AngleDeg, double AiryDegPerHour) {
  if (!Accepts(TimeS) || !std::isfinite(AngleDeg)) return;
  TSwingSample Swing;
  Swing.TimeS = TimeS;
  Swing.AngleDeg = AngleDeg;
  TBlockSwing B = FUnwrapper.Next(Swing, FStartS, UnknownFigure);
  B.AiryDegPerHour = AiryDegPerHour;
  AddToSpans(B);
}

void TPrecessionTracker::AddToSpans(const TBlockSwing& Swing) {
  const double T = Swing.TimeS;
  FLastS = T;
  FLastSettling = Swing.Settling;
  ++FSwings;
  for (TSpanBlocks& S : FSpans) S.Add(Swing);
  FPlot.push_back({T, Swing.UnwrappedDeg});
  while (!FPlot.empty() && FPlot.front().TimeS <= T - PlotSeconds) FPlot.pop_front();
}

void TPrecessionTracker::Fill(TPrecessionFigures& Figures, double LatitudeDeg, double AxisResolutionMm) const {
  Figures.LatitudeDeg = std::isfinite(LatitudeDeg) ? LatitudeDeg : UnknownFigure;
  Figures.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    // A sliding span is as long as its length once talking has lasted that long; the since-talk
    // span as long as talking has lasted.
    const double Length = SpanSeconds[S] > 0 ? SpanSeconds[S] : FLastS;
    const TPrecessionSpanFigures F =
        FiguresFromBlocks(FSpans[S].Blocks(), LatitudeDeg, Length, FLastSettling, AxisResolutionMm);
    Figures.Spans[S] = F;
    Figures.Measured[S] = F.Measured;
    TSpanLaws& L = Figures.Laws[S];
    L.AiryDegPerHour = F.AiryDegPerHour;
    L.ExpectedDegPerHour = F.ExpectedDegPerHour;
    L.DeviationDegPerHour = F.DeviationDegPerHour;
    L.DeviationPercent = F.DeviationPercent;
  }
  const TPrecessionSpanFigures& Hour = Figures.Spans[Span1h];
  Figures.AiryDegPerHour = Hour.AiryDegPerHour;
  Figures.ExpectedDegPerHour = Hour.ExpectedDegPerHour;
  Figures.DeviationDegPerHour = Hour.DeviationDegPerHour;
  Figures.DeviationPercent = Hour.DeviationPercent;
  Figures.AiryStdErrDegPerHour = Hour.AiryStdErrDegPerHour;
  Figures.ExpectedStdErrDegPerHour = Hour.ExpectedStdErrDegPerHour;
  Figures.DeviationSigma = Hour.DeviationSigma;
  Figures.Consistent = Hour.Consistent;
}
