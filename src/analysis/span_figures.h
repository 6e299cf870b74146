#pragma once
// The figures of one span of swings, the same wherever they are shown: the swing plane's measured
// rate (least-squares line through the unwrapped angle, standard error from block means), the
// rates Foucault's and Airy's laws expect with their uncertainty, and how far the measured rate is
// off, in degrees per hour, in percent and in units of the combined standard error. Settling
// swings never enter a fit or an Airy mean, and a span's figures are withheld until its
// non-settling swings cover at least 90 % of its length.
//
// The swings of a span are gathered into fixed-width time blocks of summed moments (TSpanBlocks),
// which the live spans keep swing by swing and SpanFigures builds from a sequence of swings, so
// both give the same figures for the same swings.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/rate_fit.h"

// One swing record as the figures need it. The axes are in mm, the semi-minor axis signed
// (positive circulating counter-clockwise); a figure that is not known is NaN.
struct TSwingSample {
  double TimeS = UnknownFigure;     // steady seconds
  double AngleDeg = UnknownFigure;  // the swing plane's angle, any half turn
  double SemiMajorMm = UnknownFigure;
  double SemiMinorMm = UnknownFigure;
  double PeriodS = UnknownFigure;
  bool Settling = false;
};

// The share of a span's length its non-settling swings must cover before its figures are shown.
inline constexpr double SpanFillForFigures = 0.9;
// The default resolution of the axes: the precise swing row's 0.01 mm.
inline constexpr double PreciseAxisResolutionMm = 0.01;
// A deviation within this many combined standard errors is consistent with the law.
inline constexpr double ConsistentSigmas = 3.0;
// A gap between swing records longer than this is unwrapped across with Foucault's rate, when known.
inline constexpr double UnwrapGapSeconds = 600.0;

// "", "no swings", "settling", "filling", "too few swings".
const char* WithheldText(TWithheld Reason);

// The summed figures of the non-settling swings in one time block. Blocks merge exactly.
struct TSpanBlock {
  int64_t Index = 0;  // the block covers [Index * Width, (Index + 1) * Width) from the span's origin
  TLineMoments Line;  // time (s) against unwrapped angle (deg)
  double AirySum = 0;
  double AiryCount = 0;
  // Sums of Airy's rate per mm of the semi-minor axis and per mm of the semi-major axis
  // (their magnitudes), for the uncertainty the axes' resolution gives.
  double PerMinorMmSum = 0;
  double PerMajorMmSum = 0;
  double SensitivityCount = 0;
  double CoveredS = 0;  // the time the block's non-settling swings cover
  double SettlingSwings = 0;

  void Merge(const TSpanBlock& Other);
};

// A swing as a block takes it: unwrapped, with its Airy figures and covered time worked out.
struct TBlockSwing {
  double TimeS = 0;  // from the span's origin
  double UnwrappedDeg = UnknownFigure;
  double AiryDegPerHour = UnknownFigure;
  double PerMinorMm = UnknownFigure;  // Airy's rate for 1 mm of semi-minor axis, deg/h
  double PerMajorMm = UnknownFigure;  // Airy's rate for 1 mm of semi-major axis, deg/h
  double CoveredS = 0;
  bool Settling = false;
};

// The swings of one span in blocks of equal width. A sliding span (Length > 0) drops the blocks
// that lie a whole length back from the newest swing; a growing one (Length 0) merges neighbouring
// blocks into ones twice as wide when it holds more than MaxBlocks.
class TSpanBlocks {
 public:
  static constexpr int BlocksPerSpan = 36;
  static constexpr size_t MaxBlocks = 2 * BlocksPerSpan;

  // Length: the sliding span's seconds, or 0 for one that grows; its blocks are Length / 36 wide,
  // a growing span's start BaseWidth wide.
  explicit TSpanBlocks(double LengthS = 0, double BaseWidthS = 3600.0 / BlocksPerSpan);
  void Clear();
  void Add(const TBlockSwing& Swing);

  double LengthS() const { return FLength; }
  double WidthS() const { return FWidth; }
  const std::vector<TSpanBlock>& Blocks() const { return FBlocks; }

 private:
  void MergeNeighbours();
  double FLength;
  double FBaseWidth;
  double FWidth;
  std::vector<TSpanBlock> FBlocks;
};

// Turns swing samples into block swings: unwraps the angle (across a gap longer than
// UnwrapGapSeconds with Foucault's rate when it is known), works out Airy's rate and its
// sensitivities, and the time each swing covers (its interval from the previous record, at most
// one and a half periods; a swing without a period covers at most 10 s).
class TSwingUnwrapper {
 public:
  void Reset() { FStarted = false; }
  // The swing relative to OriginS; a swing without finite time gives UnwrappedDeg NaN.
  TBlockSwing Next(const TSwingSample& Swing, double OriginS, double FoucaultDegPerHour);

 private:
  bool FStarted = false;
  bool FTimed = false;
  double FLastAngle = 0;
  double FLastTime = 0;
};

// The figures of a span from its blocks. LengthS: the span's length for the fill rule (0: no
// length, nothing withheld for filling). LastSettling: the newest swing is settling (the reason
// shown while the span is withheld).
TPrecessionSpanFigures FiguresFromBlocks(std::span<const TSpanBlock> Blocks, double LatitudeDeg, double LengthS,
                                         bool LastSettling, double AxisResolutionMm = PreciseAxisResolutionMm);

// One span filled swing by swing, for a reader that goes through its swings once (a report's
// hours, days and whole run side by side): the same blocks and figures as SpanFigures.
class TSpanAccumulator {
 public:
  TSpanAccumulator(double BeginS, double LatitudeDeg);
  // A swing in time order; one earlier than the last or before the span's beginning is skipped.
  void Add(const TSwingSample& Swing);
  // The figures of the span [BeginS, EndS] (its length is EndS - BeginS).
  TPrecessionSpanFigures Figures(double EndS, double AxisResolutionMm = PreciseAxisResolutionMm) const;

 private:
  double FBeginS;
  double FLatitudeDeg;
  double FFoucault;
  double FLastS;
  bool FLastSettling = false;
  TSpanBlocks FBlocks;
  TSwingUnwrapper FUnwrapper;
};

// The figures of the swings in [BeginS, EndS] (in time order; others are skipped), blocked as a
// growing span from BeginS. The span's length is EndS - BeginS.
TPrecessionSpanFigures SpanFigures(std::span<const TSwingSample> Swings, double LatitudeDeg, double BeginS, double EndS,
                                   double AxisResolutionMm = PreciseAxisResolutionMm);

// The combined standard error and the deviation in units of it, and whether it lies within
// ConsistentSigmas; NaN and false when a figure is unknown.
void DeviationSigma(TPrecessionSpanFigures& Figures);
