#include "analysis/span_figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/precession_laws.h"
#include "analysis/swing_plane.h"

namespace {
// A swing without a period, before any period is known, covers at most this long: one and a half
// periods of the longest pendulum (16 s).
constexpr double UntimedSwingCoverS = 24.0;
// The blocks' means of the minor axis must scatter this many times more than its swing-to-swing
// noise allows before the ellipse's terms are fitted to the span.
constexpr double EllipseVariesRatio = 4.0;
// The share of the ellipse's rate its terms may miss.
constexpr double EllipseModelShare = 0.005;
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
  Plane.Merge(Other.Plane);
  MergeTotals(Other);
}

void TSpanBlock::MergeTotals(const TSpanBlock& Other) {
  Swings += Other.Plane.N;
  AirySum += Other.AirySum;
  AiryCount += Other.AiryCount;
  PerMinorMmSum += Other.PerMinorMmSum;
  SensitivityCount += Other.SensitivityCount;
  MinorSum += Other.MinorSum;
  MinorSquares += Other.MinorSquares;
  MinorCount += Other.MinorCount;
  MinorStepSquares += Other.MinorStepSquares;
  MinorSteps += Other.MinorSteps;
  ReadingsSum += Other.ReadingsSum;
  PeriodSum += Other.PeriodSum;
  PeriodCount += Other.PeriodCount;
  MajorSum += Other.MajorSum;
  MajorCount += Other.MajorCount;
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
    if (std::isfinite(Swing.UnwrappedDeg))
      B.Plane.Add({T, Swing.AiryTurnDeg, Swing.SupportCosTurnH, Swing.SupportSinTurnH, Swing.UnwrappedDeg});
    if (std::isfinite(Swing.PeriodS)) B.PeriodSum += Swing.PeriodS, B.PeriodCount += 1;
    if (std::isfinite(Swing.MajorMm)) B.MajorSum += Swing.MajorMm, B.MajorCount += 1;
    if (std::isfinite(Swing.AiryDegPerHour)) {
      B.AirySum += Swing.AiryDegPerHour;
      B.AiryCount += 1;
    }
    if (std::isfinite(Swing.PerMinorMm)) {
      B.PerMinorMmSum += std::fabs(Swing.PerMinorMm);
      B.SensitivityCount += 1;
    }
    if (std::isfinite(Swing.MinorMm)) {
      B.MinorSum += Swing.MinorMm;
      B.MinorSquares += Swing.MinorMm * Swing.MinorMm;
      B.MinorCount += 1;
      if (std::isfinite(Swing.MinorStepMm))
        B.MinorStepSquares += Swing.MinorStepMm * Swing.MinorStepMm / 2, B.MinorSteps += 1;
      B.ReadingsSum += std::isfinite(Swing.PeriodS) ? Swing.PeriodS / PositionReadingIntervalS : 1.0;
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
  if (std::isfinite(Swing.PeriodS) && Swing.PeriodS > 0) FLastPeriod = Swing.PeriodS;
  const double Cap = std::isfinite(FLastPeriod) ? 1.5 * FLastPeriod : UntimedSwingCoverS;
  B.CoveredS = Interval > 0 ? std::min(Interval, Cap) : 0.0;
  const double Major = std::isfinite(Swing.AmplitudeMm) ? Swing.AmplitudeMm : Swing.SemiMajorMm;
  B.AiryDegPerHour = std::isfinite(Swing.AiryDegPerHour)
                         ? Swing.AiryDegPerHour
                         : AiryRateDegPerHour(Major / 1000.0, Swing.SemiMinorMm / 1000.0, Swing.PeriodS);
  B.PerMinorMm = AiryRateDegPerHour(Major / 1000.0, 0.001, Swing.PeriodS);
  B.MinorMm = Swing.SemiMinorMm;
  B.MinorStepMm = B.MinorMm - FLastMinor;
  if (std::isfinite(B.MinorMm)) FLastMinor = B.MinorMm;
  B.MajorMm = Major;
  B.PeriodS = Swing.PeriodS;
  // The ellipse's turn so far: Airy's rate between the records (a record without it holds the
  // last one's), integrated by the trapezoid rule.
  if (std::isfinite(B.AiryDegPerHour)) {
    if (Interval > 0 && std::isfinite(FLastAiry)) FAiryTurn += (FLastAiry + B.AiryDegPerHour) / 2 * Interval / 3600.0;
    FLastAiry = B.AiryDegPerHour;
  } else if (Interval > 0 && std::isfinite(FLastAiry)) {
    FAiryTurn += FLastAiry * Interval / 3600.0;
  }
  B.AiryTurnDeg = FAiryTurn;
  // The support's turns: (b / a) times cos and sin of twice the plane's angle.
  const double Ratio = Swing.SemiMinorMm / Major;
  if (std::isfinite(Ratio) && std::isfinite(B.UnwrappedDeg)) {
    const double Twice = 2 * B.UnwrappedDeg * std::numbers::pi / 180;
    const double Cos = Ratio * std::cos(Twice), Sin = Ratio * std::sin(Twice);
    if (Interval > 0 && std::isfinite(FLastCos)) {
      FCosTurn += (FLastCos + Cos) / 2 * Interval / 3600.0;
      FSinTurn += (FLastSin + Sin) / 2 * Interval / 3600.0;
    }
    FLastCos = Cos, FLastSin = Sin;
  } else if (Interval > 0 && std::isfinite(FLastCos)) {
    FCosTurn += FLastCos * Interval / 3600.0;
    FSinTurn += FLastSin * Interval / 3600.0;
  }
  B.SupportCosTurnH = FCosTurn;
  B.SupportSinTurnH = FSinTurn;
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

namespace {

// The rounding of readings of Step that noise of Noise rms (both in the same unit) leaves in
// their mean, as a share of a uniform error over one step: 1 without noise, falling as the noise
// dithers the readings (the rounding's first harmonic, exp(-2 pi^2 (Noise / Step)^2)).
double UnditheredShare(double Noise, double Step) {
  if (!(Step > 0)) return 0;
  const double R = Noise / Step;
  return std::exp(-2 * std::numbers::pi * std::numbers::pi * R * R);
}

}  // namespace

namespace {

// Whether the blocks' mean minor axes vary beyond what the swings' own scatter gives them.
bool EllipseVaries(std::span<const TSpanBlock> Blocks) {
  double Sum = 0, Count = 0, Steps = 0, StepSquares = 0;
  int Filled = 0;
  for (const TSpanBlock& B : Blocks) {
    if (B.MinorCount <= 0) continue;
    Sum += B.MinorSum, Count += B.MinorCount, ++Filled;
    Steps += B.MinorSteps, StepSquares += B.MinorStepSquares;
  }
  if (Filled < 3) return false;
  const double Mean = Sum / Count;
  double Between = 0;
  for (const TSpanBlock& B : Blocks)
    if (B.MinorCount > 0) Between += B.MinorCount * std::pow(B.MinorSum / B.MinorCount - Mean, 2);
  Between /= Filled - 1;
  const double Noise = Steps > 0 ? StepSquares / Steps : 0.0;
  return Between > EllipseVariesRatio * Noise;
}

// The variance one swing's noise of the minor axis adds to each of the ellipse's turns: Airy's
// rate per mm times the noise times the swing's time, and the support's (b / a) times cos or
// sin 2 theta (half of it on average) likewise.
std::array<double, EllipseTermCount> TurnNoise(const TSpanBlock& All) {
  if (!(All.MinorSteps > 0) || !(All.Swings > 0) || !(All.SensitivityCount > 0) || !(All.MajorCount > 0)) return {};
  const double Swing = All.CoveredS / All.Swings / 3600.0;  // h
  const double Noise = std::sqrt(All.MinorStepSquares / All.MinorSteps);
  const double Airy = All.PerMinorMmSum / All.SensitivityCount * Noise * Swing;
  const double Support = Noise / (All.MajorSum / All.MajorCount) * Swing;
  return {Airy * Airy, Support * Support / 2, Support * Support / 2};
}

}  // namespace

TPrecessionSpanFigures FiguresFromBlocks(std::span<const TSpanBlock> Blocks, double LatitudeDeg, double LengthS,
                                         bool LastSettling, double AxisResolutionMm, const TEllipseTerms* Prior) {
  TPrecessionSpanFigures F;
  F.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  std::vector<const TEllipseMoments*> Planes;
  Planes.reserve(Blocks.size());
  TSpanBlock All;  // the totals: the fit takes the blocks' moments as they are
  for (const TSpanBlock& B : Blocks) {
    Planes.push_back(&B.Plane);
    All.MergeTotals(B);
  }
  F.SettlingSwings = static_cast<int>(All.SettlingSwings);
  const double Period = All.PeriodCount > 0 ? All.PeriodSum / All.PeriodCount : UnknownFigure;
  const double AirySlope = All.SensitivityCount > 0 ? All.PerMinorMmSum / All.SensitivityCount : UnknownFigure;
  const TEllipseLineFit Fit =
      FitEllipseLine(Planes, Prior && Prior->Known() ? *Prior : LawEllipseTerms(Period, AirySlope), MinSwingsForRate,
                     EllipseVaries(Blocks), TurnNoise(All));
  const TRateFigure& Rate = Fit.ZeroEllipse;
  F.Measured.Swings = Rate.Swings;
  const double N = All.Swings;
  F.FilledFraction = LengthS > 0 ? std::min(1.0, All.CoveredS / LengthS) : (N > 0 ? 1.0 : 0.0);
  if (N <= 0 && All.SettlingSwings <= 0)
    F.Withheld = TWithheld::NoSwings;
  else if (F.FilledFraction < SpanFillForFigures || N <= 0)
    F.Withheld = LastSettling || N <= 0 ? TWithheld::Settling : TWithheld::Filling;
  else if (!Rate.Known())
    F.Withheld = TWithheld::TooFewSwings;
  else
    F.Withheld = TWithheld::None;
  if (!F.Published()) return F;

  F.Measured = Rate;
  F.Measured.RateDegPerHour = Fit.RawRateDegPerHour;

  // The minor axis: its mean and the error of its measurement. Each swing's minor axis is a mean
  // over the position readings of its period, measured apart from its neighbours' (the readings'
  // noise shows in the steps from one swing to the next, the ellipse's own change being slow), so
  // the mean's noise falls with the swings' number; the sensors' rounding, as far as that
  // noise does not dither it, stays in the mean whatever their number.
  double MinorResolutionErr = 0;
  if (All.MinorCount > 0) {
    F.MinorAxisMm = All.MinorSum / All.MinorCount;
    // One swing's noise from the steps between neighbouring swings, which the ellipse's own slow
    // change hardly enters.
    const double SwingScatter = All.MinorSteps > 0 ? All.MinorStepSquares / All.MinorSteps : 0.0;
    if (AxisResolutionMm > 0) {
      const double Readings = All.ReadingsSum / All.MinorCount;
      const double ReadingNoise =
          std::sqrt(std::max(0.0, SwingScatter * Readings / 2 - AxisResolutionMm * AxisResolutionMm / 12));
      MinorResolutionErr = AxisResolutionMm / std::sqrt(12.0) * UnditheredShare(ReadingNoise, AxisResolutionMm);
    }
    F.MinorAxisStdErrMm = std::hypot(std::sqrt(SwingScatter / All.MinorCount), MinorResolutionErr);
  }

  double PerMinorMm = UnknownFigure;
  if (All.SensitivityCount > 0) PerMinorMm = All.PerMinorMmSum / All.SensitivityCount;
  if (All.AiryCount > 0) {
    F.AiryDegPerHour = All.AirySum / All.AiryCount;
    // The scatter of the blocks' Airy means about the span's mean: the mean's standard error,
    // as the rate's comes from its block means.
    double Scatter = 0;
    int Filled = 0;
    for (const TSpanBlock& B : Blocks) {
      if (B.AiryCount <= 0) continue;
      const double D = B.AirySum / B.AiryCount - F.AiryDegPerHour;
      Scatter += B.AiryCount * D * D;
      ++Filled;
    }
    const double ScatterErr = Filled >= 2 ? std::sqrt(Scatter / (Filled - 1) / All.AiryCount) : UnknownFigure;
    const double ResolutionErr = std::isfinite(PerMinorMm) ? PerMinorMm * MinorResolutionErr : 0.0;
    F.AiryStdErrDegPerHour = std::hypot(ScatterErr, ResolutionErr);
  }

  // The ellipse's part of the rate, and the rate without it.
  F.EllipseTerms = Fit.Terms;
  F.EllipseFactor = Fit.Terms.Value[TermAiry];
  F.EllipseFactorStdErr = Fit.Terms.StdErr(TermAiry);
  F.EllipseFactorOwn = Fit.OwnAiry;
  F.EllipseFactorFromRun = !Fit.OwnAiry && Prior && Prior->Known();
  F.AirySlopeDegPerHourPerMm = PerMinorMm;
  F.EllipseSlopeDegPerHourPerMm = F.EllipseFactor * PerMinorMm;
  F.EllipseSlopeStdErrDegPerHourPerMm = F.EllipseFactorStdErr * PerMinorMm;
  F.EllipseDegPerHour = Fit.EllipseDegPerHour;
  // An error of the minor axis's mean (a rounding left in it, or its scatter) moves the rate the
  // ellipse gives by the pendulum's own slope: the fit cannot tell it from the rate itself. Where
  // that slope is smaller than its own error up to the drive's turn (a long pendulum, whose Airy
  // slope is tiny while the drive's push beside the centre still turns it), the error stands in.
  const double SlopeReach = std::max(std::fabs(F.EllipseSlopeDegPerHourPerMm),
                                     std::isfinite(F.EllipseSlopeStdErrDegPerHourPerMm)
                                         ? std::min(F.EllipseSlopeStdErrDegPerHourPerMm, DriveTurnSpreadDegPerHourPerMm)
                                         : 0.0);
  const double ResolutionRate =
      std::isfinite(SlopeReach) && std::isfinite(F.MinorAxisStdErrMm) ? SlopeReach * F.MinorAxisStdErrMm : 0.0;
  // The terms are the first of the ellipse's effects: the drive's turn is not quite in
  // proportion to the minor axis, and the support's and Airy's have parts of higher order.
  const double ModelRate = EllipseModelShare * std::fabs(F.EllipseDegPerHour);
  F.EllipseStdErrDegPerHour = std::hypot(std::hypot(Fit.EllipseStdErrDegPerHour, ResolutionRate), ModelRate);
  F.ZeroEllipseDegPerHour = Rate.RateDegPerHour;
  F.ZeroEllipseStdErrDegPerHour = std::hypot(Rate.StdErrDegPerHour, F.EllipseStdErrDegPerHour);
  F.ExpectedDegPerHour = F.FoucaultDegPerHour + F.EllipseDegPerHour;
  F.ExpectedStdErrDegPerHour = std::isfinite(F.ExpectedDegPerHour) ? F.EllipseStdErrDegPerHour : UnknownFigure;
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

TPrecessionSpanFigures TSpanAccumulator::Figures(double EndS, double AxisResolutionMm,
                                                 const TEllipseTerms* Prior) const {
  return FiguresFromBlocks(FBlocks.Blocks(), FLatitudeDeg, EndS - FBeginS, FLastSettling, AxisResolutionMm, Prior);
}

TPrecessionSpanFigures SpanFigures(std::span<const TSwingSample> Swings, double LatitudeDeg, double BeginS, double EndS,
                                   double AxisResolutionMm, const TEllipseTerms* Prior) {
  TSpanAccumulator Span(BeginS, LatitudeDeg);
  for (const TSwingSample& S : Swings)
    if (S.TimeS <= EndS) Span.Add(S);
  return Span.Figures(EndS, AxisResolutionMm, Prior);
}
