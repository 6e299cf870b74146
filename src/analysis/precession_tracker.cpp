/*
 * Keeps the precession figures current as swings arrive. Start resets the tracker; each accepted
 * swing is unwrapped, added to every span's blocks, appended to the 24-hour plot and passed to the
 * stall watch. Swings are taken only after Start and in non-decreasing time. Fill builds figures
 * on demand, the since-talk span first so its ellipse terms can serve as the prior of the shorter
 * spans. It then copies the hour span's figures to the top level and adds the current stall.
 */
#include "analysis/precession_tracker.h"

#include <cmath>

#include "analysis/precession_laws.h"

void Deviation(double MeasuredDegPerHour, double ExpectedDegPerHour, double& DeviationDegPerHour,
               double& DeviationPercent) {
  DeviationDegPerHour = MeasuredDegPerHour - ExpectedDegPerHour;
  // Dividing by the expected rate's magnitude keeps the percent's sign that of the deviation,
  // whichever way the law turns.
  DeviationPercent =
      std::fabs(ExpectedDegPerHour) > 0 ? DeviationDegPerHour / std::fabs(ExpectedDegPerHour) * 100.0 : std::nan("");
  // An unknown input makes both outputs unknown together.
  if (!std::isfinite(DeviationDegPerHour)) DeviationDegPerHour = DeviationPercent = std::nan("");
}

TPrecessionTracker::TPrecessionTracker() {
  // Each span gets blocks sized for its length; the since-talk span's length of 0 marks it as the
  // growing span.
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
  FStall.Reset();
  for (TSpanBlocks& S : FSpans) S.Clear();
}

bool TPrecessionTracker::Accepts(double TimeS) const {
  if (!FStarted || !std::isfinite(TimeS)) return false;
  const double T = TimeS - FStartS;
  // Only after the first swing is order enforced, and a swing at the same time as the last one is
  // still taken.
  if (FSwings > 0 && T < FLastS) return false;
  // Times thousands of years from the start (or a start that is not a time) are a broken clock.
  return std::fabs(T) <= 1e11;
}

TStallChange TPrecessionTracker::AddSwing(const TSwingSample& Swing, double LatitudeDeg) {
  if (!Accepts(Swing.TimeS) || !std::isfinite(Swing.AngleDeg)) return TStallChange::None;
  const double Foucault = FoucaultRateDegPerHour(LatitudeDeg);
  // Foucault's rate lets the unwrapper bridge a gap in the records and gives the stall watch its
  // reference rate.
  return AddToSpans(FUnwrapper.Next(Swing, FStartS, Foucault), Foucault);
}

void TPrecessionTracker::AddSwing(double TimeS, double AngleDeg, double AiryDegPerHour) {
  if (!Accepts(TimeS) || !std::isfinite(AngleDeg)) return;
  TSwingSample Swing;
  Swing.TimeS = TimeS;
  Swing.AngleDeg = AngleDeg;
  Swing.AiryDegPerHour = AiryDegPerHour;
  // With no latitude, the unwrapper and stall watch get the unknown figure in place of Foucault's
  // rate.
  AddToSpans(FUnwrapper.Next(Swing, FStartS, UnknownFigure), UnknownFigure);
}

TStallChange TPrecessionTracker::AddToSpans(const TBlockSwing& Swing, double FoucaultDegPerHour) {
  const double T = Swing.TimeS;
  FLastS = T;
  FLastSettling = Swing.Settling;
  ++FSwings;
  for (TSpanBlocks& S : FSpans) S.Add(Swing);
  FPlot.push_back({T,
                   Swing.UnwrappedDeg,
                   {static_cast<float>(Swing.AiryTurnDeg), static_cast<float>(Swing.SupportCosTurnH),
                    static_cast<float>(Swing.SupportSinTurnH)}});
  while (!FPlot.empty() && FPlot.front().TimeS <= T - PlotSeconds) FPlot.pop_front();
  return FStall.Add(T, Swing.UnwrappedDeg, Swing.MinorMm, Swing.Settling, FoucaultDegPerHour);
}

void TPrecessionTracker::Fill(TPrecessionFigures& Figures, double LatitudeDeg, double AxisResolutionMm) const {
  Figures.LatitudeDeg = std::isfinite(LatitudeDeg) ? LatitudeDeg : UnknownFigure;
  Figures.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  // The since-talk span first: its ellipse factor is the prior of the shorter spans, whose
  // ellipse may hardly vary.
  TEllipseTerms Prior;
  bool HavePrior = false;
  // The since-talk span must come first, because only it sets Prior.
  for (const int S : {SpanSinceTalk, Span1h, Span6h, Span24h}) {
    // A sliding span is as long as its length once talking has lasted that long; the since-talk
    // span as long as talking has lasted.
    const double Length = SpanSeconds[S] > 0 ? SpanSeconds[S] : FLastS;
    const TPrecessionSpanFigures F = FiguresFromBlocks(FSpans[S].Blocks(), LatitudeDeg, Length, FLastSettling,
                                                       AxisResolutionMm, HavePrior ? &Prior : nullptr);
    // A withheld span, or one whose ellipse terms are unknown, leaves the shorter spans without a
    // prior.
    if (S == SpanSinceTalk && F.Published() && F.EllipseTerms.Known()) {
      Prior = F.EllipseTerms;
      HavePrior = true;
    }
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
  const TStall& Stall = FStall.Current();
  Figures.Stalled = FStall.Stalled();
  Figures.StallAzimuthDeg = Figures.Stalled ? Stall.AzimuthDeg : UnknownFigure;
  Figures.StallFromS = Figures.Stalled ? Stall.FromS : UnknownFigure;
  // For example, a stall from 7200 s with the last swing at 18720 s lasts 3.2 h.
  Figures.StallHours = Figures.Stalled ? (FLastS - Stall.FromS) / 3600.0 : UnknownFigure;
  Figures.StallMinorAxisMm = Figures.Stalled ? Stall.MinorAxisMm : UnknownFigure;
}
