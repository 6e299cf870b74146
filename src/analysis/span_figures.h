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

#include "analysis/ellipse_line.h"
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
  // The measured amplitude; Airy's rate takes it for the semi-major axis when known (the
  // semi-major axis may be the amplitude control's set-point).
  double AmplitudeMm = UnknownFigure;
  // Airy's rate when the caller has it already (NaN: from the axes and the period).
  double AiryDegPerHour = UnknownFigure;
  bool Settling = false;
};

// The share of a span's length its non-settling swings must cover before its figures are shown.
inline constexpr double SpanFillForFigures = 0.9;
// The resolution of the minor axis: one count of the position sensors, which read 0.7 counts per
// mm of the bob's displacement on each of two opposite sensors (the calibration's 1000 mm per
// normalised unit over the 700 counts of a calibrated sensor), 1.43 mm. The swings' minor axes
// are means of many readings: where the sensors' noise dithers the readings, the mean resolves
// far less than a count; where it does not, a count's rounding stays in the mean.
inline constexpr double PositionCountMm = 1000.0 / 700.0;
inline constexpr double PreciseAxisResolutionMm = PositionCountMm;
// The position sensors are read once an exchange, every 90 ms.
inline constexpr double PositionReadingIntervalS = 0.09;
// A deviation within this many combined standard errors is consistent with the law.
inline constexpr double ConsistentSigmas = 3.0;
// A gap between swing records longer than this is unwrapped across with Foucault's rate, when known.
inline constexpr double UnwrapGapSeconds = 600.0;

// "", "no swings", "settling", "filling", "too few swings".
const char* WithheldText(TWithheld Reason);

// The summed figures of the non-settling swings in one time block. Blocks merge exactly.
struct TSpanBlock {
  int64_t Index = 0;      // the block covers [Index * Width, (Index + 1) * Width) from the span's origin
  TEllipseMoments Plane;  // time (s), the ellipse's turns so far and the unwrapped angle (deg)
  double AirySum = 0;
  double AiryCount = 0;
  // Sums of Airy's rate per mm of the semi-minor axis (its magnitude), for the slope of the rate
  // against the minor axis and the uncertainty the axis's resolution gives.
  double PerMinorMmSum = 0;
  double SensitivityCount = 0;
  // The signed minor axis: its sum and sum of squares, for its mean and its swing-to-swing scatter.
  double MinorSum = 0;
  double MinorSquares = 0;
  double MinorCount = 0;
  // Halved squares of the minor axis's steps from one swing to the next: its noise, whatever its
  // slow change.
  double MinorStepSquares = 0;
  double MinorSteps = 0;
  double ReadingsSum = 0;  // position readings per swing (its period over the reading interval)
  double PeriodSum = 0;
  double PeriodCount = 0;
  double MajorSum = 0;  // the swings' semi-major axis (the measured amplitude where known), mm
  double MajorCount = 0;
  double CoveredS = 0;  // the time the block's non-settling swings cover
  double SettlingSwings = 0;

  double Swings = 0;  // the non-settling swings with an angle (totals only; the blocks' own are Plane.N)

  void Merge(const TSpanBlock& Other);
  // Everything but the moments of the plane's line, for a span's totals.
  void MergeTotals(const TSpanBlock& Other);
};

// A swing as a block takes it: unwrapped, with its Airy figures and covered time worked out.
struct TBlockSwing {
  double TimeS = 0;  // from the span's origin
  double UnwrappedDeg = UnknownFigure;
  double AiryDegPerHour = UnknownFigure;
  double AiryTurnDeg = 0;             // Airy's rate integrated over the swings so far
  double SupportCosTurnH = 0;         // (b / a) cos 2 theta integrated over the swings so far, h
  double SupportSinTurnH = 0;         // (b / a) sin 2 theta likewise
  double PerMinorMm = UnknownFigure;  // Airy's rate for 1 mm of semi-minor axis, deg/h
  double MinorMm = UnknownFigure;
  double MinorStepMm = UnknownFigure;  // from the previous swing's
  double MajorMm = UnknownFigure;
  double PeriodS = UnknownFigure;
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
// UnwrapGapSeconds with Foucault's rate when it is known), works out Airy's rate, its
// sensitivity to the minor axis and its running integral (the turn the ellipse has given the
// plane so far, by the trapezoid rule between records), and the time each swing covers (its
// interval from the previous record, at most one and a half periods; a swing without a period
// takes the last period known, and before any at most 24 s, one and a half of the longest
// pendulum's).
class TSwingUnwrapper {
 public:
  void Reset() {
    FStarted = false;
    FLastAiry = UnknownFigure;
    FAiryTurn = 0;
    FLastCos = FLastSin = FLastMinor = UnknownFigure;
    FCosTurn = FSinTurn = 0;
  }
  // The swing relative to OriginS; a swing without finite time gives UnwrappedDeg NaN.
  TBlockSwing Next(const TSwingSample& Swing, double OriginS, double FoucaultDegPerHour);

 private:
  bool FStarted = false;
  bool FTimed = false;
  double FLastAngle = 0;
  double FLastTime = 0;
  double FLastAiry = UnknownFigure;
  double FAiryTurn = 0;
  double FLastCos = UnknownFigure, FLastSin = UnknownFigure;
  double FLastMinor = UnknownFigure;
  double FCosTurn = 0, FSinTurn = 0;
  double FLastPeriod = UnknownFigure;
};

// The figures of a span from its blocks. LengthS: the span's length for the fill rule (0: no
// length, nothing withheld for filling). LastSettling: the newest swing is settling (the reason
// shown while the span is withheld). AxisResolutionMm: one step of the minor axis's readings.
// Prior: the ellipse's terms a longer span found (NaN or unknown: the laws'), combined with the
// span's own.
//
// The verdict compares Foucault's rate with the rate the pendulum would have without its
// ellipse: the measured rate less the factor times Airy's rate over the span. The expected rate
// is Foucault's plus that ellipse term; its error holds the factor's and the minor axis's
// (scatter and resolution), and the deviation's combined error is that of the zero-ellipse rate.
TPrecessionSpanFigures FiguresFromBlocks(std::span<const TSpanBlock> Blocks, double LatitudeDeg, double LengthS,
                                         bool LastSettling, double AxisResolutionMm = PreciseAxisResolutionMm,
                                         const TEllipseTerms* Prior = nullptr);

// One span filled swing by swing, for a reader that goes through its swings once (a report's
// hours, days and whole run side by side): the same blocks and figures as SpanFigures.
class TSpanAccumulator {
 public:
  TSpanAccumulator(double BeginS, double LatitudeDeg);
  // A swing in time order; one earlier than the last or before the span's beginning is skipped.
  void Add(const TSwingSample& Swing);
  // The figures of the span [BeginS, EndS] (its length is EndS - BeginS).
  TPrecessionSpanFigures Figures(double EndS, double AxisResolutionMm = PreciseAxisResolutionMm,
                                 const TEllipseTerms* Prior = nullptr) const;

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
                                   double AxisResolutionMm = PreciseAxisResolutionMm,
                                   const TEllipseTerms* Prior = nullptr);

// The combined standard error and the deviation in units of it, and whether it lies within
// ConsistentSigmas; NaN and false when a figure is unknown.
void DeviationSigma(TPrecessionSpanFigures& Figures);
