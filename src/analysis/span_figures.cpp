#include "analysis/span_figures.h"

#include <algorithm>
#include <cmath>

#include "analysis/precession_laws.h"
#include "analysis/swing_plane.h"

namespace {
// A swing without a period covers at most this long.
constexpr double UntimedSwingCoverS = 10.0;
// Times thousands of years from the origin are a broken clock.
constexpr double FarthestTimeS = 1e11;
}  // namespace

const char* WithheldText(TWithheld Reason) {
  switch (Reason) {
    case TWithheld::None:
      return "";
    case TWithheld::NoSwings:
      return "no swings";
    case TWithheld::Settling:
      return "settling";
    case TWithheld::Filling:
      return "filling";
    case TWithheld::TooFewSwings:
      return "too few swings";
  }
  return "";
}

void TSpanBlock::Merge(const TSpanBlock& Other) {
  Line.Merge(Other.Line);
  AirySum += Other.AirySum;
  AiryCount += Other.AiryCount;
  PerMinorMmSum += Other.PerMinorMmSum;
  PerMajorMmSum += Other.PerMajorMmSum;
  SensitivityCount += Other.SensitivityCount;
  CoveredS += Other.CoveredS;
  SettlingSwings += Other.SettlingSwings;
}

TSpanBlocks::TSpanBlocks(double LengthS, double BaseWidthS)
    : FLength(LengthS > 0 ? LengthS : 0), FBaseWidth(BaseWidthS > 0 ? BaseWidthS : 100.0) {
  Clear();
}

void TSpanBlocks::Clear() {
  FBlocks.clear();
  FWidth = FLength > 0 ? FLength / BlocksPerSpan : FBaseWidth;
}

void TSpanBlocks::Add(const TBlockSwing& Swing) {
  const double T = Swing.TimeS;
  if (!std::isfinite(T) || !(std::fabs(T) <= FarthestTimeS)) return;
  const auto Index = static_cast<int64_t>(std::floor(T / FWidth));
  if (FBlocks.empty() || FBlocks.back().Index != Index) {
    FBlocks.emplace_back();
    FBlocks.back().Index = Index;
  }
  TSpanBlock& B = FBlocks.back();
  if (Swing.Settling) {
    B.SettlingSwings += 1;
  } else {
    if (std::isfinite(Swing.UnwrappedDeg)) B.Line.Add(T, Swing.UnwrappedDeg);
    if (std::isfinite(Swing.AiryDegPerHour)) {
      B.AirySum += Swing.AiryDegPerHour;
      B.AiryCount += 1;
    }
    if (std::isfinite(Swing.PerMinorMm) && std::isfinite(Swing.PerMajorMm)) {
      B.PerMinorMmSum += std::fabs(Swing.PerMinorMm);
      B.PerMajorMmSum += std::fabs(Swing.PerMajorMm);
      B.SensitivityCount += 1;
    }
    if (std::isfinite(Swing.CoveredS)) B.CoveredS += Swing.CoveredS;
  }
  if (FLength > 0) {
    // A block leaves the span once its end lies a whole span back.
    size_t Gone = 0;
    while (Gone < FBlocks.size() && static_cast<double>(FBlocks[Gone].Index + 1) * FWidth <= T - FLength) ++Gone;
    FBlocks.erase(FBlocks.begin(), FBlocks.begin() + static_cast<std::ptrdiff_t>(Gone));
  } else {
    // Blocks far apart (swing records minutes or hours apart) may not pair up in one pass: merge
    // until the span is within its bound again.
    while (FBlocks.size() > MaxBlocks) MergeNeighbours();
  }
}

void TSpanBlocks::MergeNeighbours() {
  std::vector<TSpanBlock> Merged;
  for (const TSpanBlock& Old : FBlocks) {
    const int64_t NewIndex = Old.Index >= 0 ? Old.Index / 2 : -((-Old.Index + 1) / 2);
    if (Merged.empty() || Merged.back().Index != NewIndex) {
      Merged.emplace_back();
      Merged.back().Index = NewIndex;
    }
    Merged.back().Merge(Old);
  }
  FBlocks = std::move(Merged);
  FWidth *= 2;
}

TBlockSwing TSwingUnwrapper::Next(const TSwingSample& Swing, double OriginS, double FoucaultDegPerHour) {
  TBlockSwing B;
  B.Settling = Swing.Settling;
  B.TimeS = Swing.TimeS - OriginS;
  if (!std::isfinite(B.TimeS)) return B;
  const double Interval = FTimed ? Swing.TimeS - FLastTime : 0.0;
  if (std::isfinite(Swing.AngleDeg)) {
    double Reference = FLastAngle;
    if (FStarted && Interval > UnwrapGapSeconds && std::isfinite(FoucaultDegPerHour))
      Reference += FoucaultDegPerHour * Interval / 3600.0;
    FLastAngle = FStarted ? UnwrapSwingPlane(Reference, Swing.AngleDeg) : Swing.AngleDeg;
    FStarted = true;
    B.UnwrappedDeg = FLastAngle;
  }
  FTimed = true;
  FLastTime = Swing.TimeS;
  const double Cap = std::isfinite(Swing.PeriodS) && Swing.PeriodS > 0 ? 1.5 * Swing.PeriodS : UntimedSwingCoverS;
  B.CoveredS = Interval > 0 ? std::min(Interval, Cap) : 0.0;
  const double A = Swing.SemiMajorMm / 1000.0, Bm = Swing.SemiMinorMm / 1000.0;
  B.AiryDegPerHour = AiryRateDegPerHour(A, Bm, Swing.PeriodS);
  B.PerMinorMm = AiryRateDegPerHour(A, 0.001, Swing.PeriodS);
  B.PerMajorMm = AiryRateDegPerHour(0.001, Bm, Swing.PeriodS);
  return B;
}

void DeviationSigma(TPrecessionSpanFigures& F) {
  F.DeviationDegPerHour = F.Measured.RateDegPerHour - F.ExpectedDegPerHour;
  F.DeviationPercent = std::isfinite(F.DeviationDegPerHour) && std::fabs(F.ExpectedDegPerHour) > 0
                           ? F.DeviationDegPerHour / std::fabs(F.ExpectedDegPerHour) * 100.0
                           : UnknownFigure;
  if (!std::isfinite(F.DeviationDegPerHour)) F.DeviationDegPerHour = UnknownFigure;
  const double Se = F.Measured.StdErrDegPerHour, Ue = F.ExpectedStdErrDegPerHour;
  F.CombinedStdErrDegPerHour = std::isfinite(F.DeviationDegPerHour) ? std::hypot(Se, Ue) : UnknownFigure;
  F.DeviationSigma =
      F.CombinedStdErrDegPerHour > 0 ? F.DeviationDegPerHour / F.CombinedStdErrDegPerHour : UnknownFigure;
  F.Consistent = std::isfinite(F.DeviationSigma) && std::fabs(F.DeviationSigma) <= ConsistentSigmas;
}

TPrecessionSpanFigures FiguresFromBlocks(std::span<const TSpanBlock> Blocks, double LatitudeDeg, double LengthS,
                                         bool LastSettling, double AxisResolutionMm) {
  TPrecessionSpanFigures F;
  F.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  std::vector<TLineMoments> Lines;
  Lines.reserve(Blocks.size());
  TSpanBlock All;
  for (const TSpanBlock& B : Blocks) {
    Lines.push_back(B.Line);
    All.Merge(B);
  }
  F.SettlingSwings = static_cast<int>(All.SettlingSwings);
  const TRateFigure Rate = RateFromBlocks(Lines);
  F.Measured.Swings = Rate.Swings;
  F.FilledFraction = LengthS > 0 ? std::min(1.0, All.CoveredS / LengthS) : (All.Line.N > 0 ? 1.0 : 0.0);
  if (All.Line.N <= 0 && All.SettlingSwings <= 0)
    F.Withheld = TWithheld::NoSwings;
  else if (F.FilledFraction < SpanFillForFigures || All.Line.N <= 0)
    F.Withheld = LastSettling || All.Line.N <= 0 ? TWithheld::Settling : TWithheld::Filling;
  else if (!Rate.Known())
    F.Withheld = TWithheld::TooFewSwings;
  else
    F.Withheld = TWithheld::None;
  if (!F.Published()) return F;

  F.Measured = Rate;
  if (All.AiryCount > 0) {
    F.AiryDegPerHour = All.AirySum / All.AiryCount;
    // The scatter of the blocks' Airy means about the span's mean: the mean's standard error,
    // as the rate's comes from its block means (the axes are running averages, so neighbouring
    // swings are not independent).
    double Scatter = 0;
    int Filled = 0;
    for (const TSpanBlock& B : Blocks) {
      if (B.AiryCount <= 0) continue;
      const double D = B.AirySum / B.AiryCount - F.AiryDegPerHour;
      Scatter += B.AiryCount * D * D;
      ++Filled;
    }
    const double ScatterErr = Filled >= 2 ? std::sqrt(Scatter / (Filled - 1) / All.AiryCount) : UnknownFigure;
    // The axes' resolution: a rounding that stays the same from swing to swing does not average
    // out, so it counts in full (a uniform error over one step).
    double ResolutionErr = 0;
    if (All.SensitivityCount > 0 && AxisResolutionMm > 0) {
      const double Step = AxisResolutionMm / std::sqrt(12.0);
      ResolutionErr =
          std::hypot(All.PerMinorMmSum / All.SensitivityCount * Step, All.PerMajorMmSum / All.SensitivityCount * Step);
    }
    F.AiryStdErrDegPerHour = std::hypot(ScatterErr, ResolutionErr);
  }
  F.ExpectedDegPerHour = F.FoucaultDegPerHour + F.AiryDegPerHour;
  F.ExpectedStdErrDegPerHour = std::isfinite(F.ExpectedDegPerHour) ? F.AiryStdErrDegPerHour : UnknownFigure;
  DeviationSigma(F);
  return F;
}

TSpanAccumulator::TSpanAccumulator(double BeginS, double LatitudeDeg)
    : FBeginS(BeginS), FLatitudeDeg(LatitudeDeg), FFoucault(FoucaultRateDegPerHour(LatitudeDeg)), FLastS(BeginS) {}

void TSpanAccumulator::Add(const TSwingSample& S) {
  if (!(S.TimeS >= FLastS)) return;
  FLastS = S.TimeS;
  FLastSettling = S.Settling;
  FBlocks.Add(FUnwrapper.Next(S, FBeginS, FFoucault));
}

TPrecessionSpanFigures TSpanAccumulator::Figures(double EndS, double AxisResolutionMm) const {
  return FiguresFromBlocks(FBlocks.Blocks(), FLatitudeDeg, EndS - FBeginS, FLastSettling, AxisResolutionMm);
}

TPrecessionSpanFigures SpanFigures(std::span<const TSwingSample> Swings, double LatitudeDeg, double BeginS, double EndS,
                                   double AxisResolutionMm) {
  TSpanAccumulator Span(BeginS, LatitudeDeg);
  for (const TSwingSample& S : Swings)
    if (S.TimeS <= EndS) Span.Add(S);
  return Span.Figures(EndS, AxisResolutionMm);
}
