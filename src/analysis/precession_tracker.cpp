#include "analysis/precession_tracker.h"

#include <cmath>

#include "analysis/precession_laws.h"

namespace {
// The since-talk span starts with the last hour's block width and halves its block count by
// merging neighbours once it holds twice the usual number.
constexpr size_t MaxSinceTalkBlocks = 2 * TPrecessionTracker::BlocksPerSpan;
}  // namespace

void Deviation(double MeasuredDegPerHour, double ExpectedDegPerHour, double& DeviationDegPerHour,
               double& DeviationPercent) {
  DeviationDegPerHour = MeasuredDegPerHour - ExpectedDegPerHour;
  DeviationPercent =
      std::fabs(ExpectedDegPerHour) > 0 ? DeviationDegPerHour / std::fabs(ExpectedDegPerHour) * 100.0 : std::nan("");
  if (!std::isfinite(DeviationDegPerHour)) DeviationDegPerHour = DeviationPercent = std::nan("");
}

TPrecessionTracker::TPrecessionTracker() {
  Start(0);
  FStarted = false;
}

void TPrecessionTracker::Start(double StartS) {
  FStarted = true;
  FStartS = StartS;
  FLastS = 0;
  FSwings = 0;
  FUnwrapper.Reset();
  FPlot.clear();
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    FSpans[S].Blocks.clear();
    const double Span = SpanSeconds[S] > 0 ? SpanSeconds[S] : SpanSeconds[Span1h];
    FSpans[S].Width = Span / BlocksPerSpan;
  }
}

void TPrecessionTracker::AddSwing(double TimeS, double AngleDeg, double AiryDegPerHour) {
  if (!FStarted || !std::isfinite(TimeS) || !std::isfinite(AngleDeg)) return;
  const double T = TimeS - FStartS;
  if (FSwings > 0 && T < FLastS) return;
  // Times thousands of years from the start (or a start that is not a time) are a broken clock.
  if (!(std::fabs(T) <= 1e11)) return;
  const double Angle = FUnwrapper.Unwrap(AngleDeg);
  FLastS = T;
  ++FSwings;
  for (int S = 0; S < PrecessionSpanCount; ++S) AddToSpan(S, T, Angle, AiryDegPerHour);
  FPlot.push_back({T, Angle});
  while (!FPlot.empty() && FPlot.front().TimeS <= T - PlotSeconds) FPlot.pop_front();
}

void TPrecessionTracker::AddToSpan(int Span, double T, double Angle, double Airy) {
  TSpan& S = FSpans[Span];
  const auto Index = static_cast<int64_t>(std::floor(T / S.Width));
  if (S.Blocks.empty() || S.Blocks.back().Index != Index) S.Blocks.push_back(MakeBlock(Index));
  TBlock& B = S.Blocks.back();
  B.Line.Add(T, Angle);
  if (std::isfinite(Airy)) {
    B.AirySum += Airy;
    B.AiryCount += 1;
  }
  if (SpanSeconds[Span] > 0) {
    // A block leaves the span once its end lies a whole span back.
    size_t Gone = 0;
    while (Gone < S.Blocks.size() && (S.Blocks[Gone].Index + 1) * S.Width <= T - SpanSeconds[Span]) ++Gone;
    S.Blocks.erase(S.Blocks.begin(), S.Blocks.begin() + static_cast<std::ptrdiff_t>(Gone));
  } else {
    // Blocks far apart (swing records minutes or hours apart) may not pair up in one pass: merge
    // until the span is within its bound again.
    while (S.Blocks.size() > MaxSinceTalkBlocks) MergeNeighbours(S);
  }
}

void TPrecessionTracker::MergeNeighbours(TSpan& S) {
  std::vector<TBlock> Merged;
  for (const TBlock& Old : S.Blocks) {
    const int64_t NewIndex = Old.Index >= 0 ? Old.Index / 2 : -((-Old.Index + 1) / 2);
    if (Merged.empty() || Merged.back().Index != NewIndex) Merged.push_back(MakeBlock(NewIndex));
    TBlock& M = Merged.back();
    M.Line.Merge(Old.Line);
    M.AirySum += Old.AirySum;
    M.AiryCount += Old.AiryCount;
  }
  S.Blocks = std::move(Merged);
  S.Width *= 2;
}

void TPrecessionTracker::Fill(TPrecessionFigures& Figures, double LatitudeDeg) const {
  Figures.LatitudeDeg = std::isfinite(LatitudeDeg) ? LatitudeDeg : UnknownFigure;
  Figures.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  std::vector<TLineMoments> Lines;
  Lines.reserve(MaxSinceTalkBlocks);
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    const TSpan& Span = FSpans[S];
    double AirySum = 0, AiryCount = 0;
    Lines.clear();
    for (const TBlock& B : Span.Blocks) {
      Lines.push_back(B.Line);
      AirySum += B.AirySum;
      AiryCount += B.AiryCount;
    }
    Figures.Measured[S] = RateFromBlocks(Lines);
    TSpanLaws& L = Figures.Laws[S];
    L.AiryDegPerHour = AiryCount > 0 ? AirySum / AiryCount : UnknownFigure;
    L.ExpectedDegPerHour = Figures.FoucaultDegPerHour + L.AiryDegPerHour;
    Deviation(Figures.Measured[S].RateDegPerHour, L.ExpectedDegPerHour, L.DeviationDegPerHour, L.DeviationPercent);
  }
  const TSpanLaws& Hour = Figures.Laws[Span1h];
  Figures.AiryDegPerHour = Hour.AiryDegPerHour;
  Figures.ExpectedDegPerHour = Hour.ExpectedDegPerHour;
  Figures.DeviationDegPerHour = Hour.DeviationDegPerHour;
  Figures.DeviationPercent = Hour.DeviationPercent;
}
