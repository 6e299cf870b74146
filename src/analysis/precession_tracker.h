#pragma once
// The precession figures kept current swing by swing. Each span (the last 1 h, 6 h and 24 h, and
// everything since talking started) holds its swings as a bounded number of fixed-width time
// blocks of summed moments (TSpanBlocks): a new swing adds to the newest block, blocks that leave
// a sliding span are dropped, and the since-talk span merges neighbouring blocks into ones twice
// as wide when it has too many. So a swing costs the same whether the run is an hour or a month
// old, and the figures are those SpanFigures gives for the same swings.

#include <array>
#include <cstdint>
#include <deque>

#include "analysis/precession_figures.h"
#include "analysis/span_figures.h"
#include "analysis/stall_watch.h"

// One swing as the tracker keeps it for the plot of the last 24 hours.
struct TTrackedSwing {
  double TimeS;     // seconds since talking started
  double AngleDeg;  // unwrapped swing-plane angle
  // The ellipse's turns so far (Airy's, deg; the support's two, h), for the expected curve.
  std::array<float, EllipseTermCount> Turns;
};

class TPrecessionTracker {
 public:
  static constexpr double SpanSeconds[PrecessionSpanCount] = {3600, 6 * 3600, 24 * 3600, 0};
  static constexpr int BlocksPerSpan = TSpanBlocks::BlocksPerSpan;
  static constexpr double PlotSeconds = 24 * 3600;

  TPrecessionTracker();

  // Talking started at StartS (any steady seconds): forget every swing.
  void Start(double StartS);
  // A swing record (its time in the same steady seconds as the start). A swing without a finite
  // time, one earlier than the last, or one thousands of years away from the start, is not
  // counted; a settling swing is plotted but enters no fit and no Airy mean. The latitude serves
  // to unwrap across a gap in the records (NaN: across it as it comes).
  // Says whether the swing plane stalled or moved again with this swing (see TStallWatch).
  TStallChange AddSwing(const TSwingSample& Swing, double LatitudeDeg);
  // A swing record at TimeS with its swing-plane angle and Airy's rate from its own figures (NaN
  // when they give none), neither settling nor with a period: its Airy rate carries no resolution
  // uncertainty.
  void AddSwing(double TimeS, double AngleDeg, double AiryDegPerHour);

  // The figures of the four spans at the latitude (NaN: unknown). The figures outside Laws and
  // Spans are those of the last hour. AxisResolutionMm: the resolution of the swings' axes.
  void Fill(TPrecessionFigures& Figures, double LatitudeDeg, double AxisResolutionMm = PreciseAxisResolutionMm) const;

  bool Started() const { return FStarted; }
  double StartS() const { return FStartS; }
  // Seconds since talking started at the last counted swing.
  double LastSwingS() const { return FLastS; }
  uint64_t Swings() const { return FSwings; }
  // The swings of the last 24 hours, oldest first.
  const std::deque<TTrackedSwing>& Plot() const { return FPlot; }
  // Whether the swing plane stands still, and the stalls since talking started (the tracker's
  // seconds).
  const TStallWatch& Stalls() const { return FStall; }

 private:
  bool Accepts(double TimeS) const;
  TStallChange AddToSpans(const TBlockSwing& Swing, double FoucaultDegPerHour);

  bool FStarted = false;
  double FStartS = 0;
  double FLastS = 0;
  bool FLastSettling = false;
  uint64_t FSwings = 0;
  TSwingUnwrapper FUnwrapper;
  TSpanBlocks FSpans[PrecessionSpanCount];
  std::deque<TTrackedSwing> FPlot;
  TStallWatch FStall;
};

// The expected rate and the measured rate's deviation from it, in deg/h and in percent of the
// expected rate (NaN when either is unknown or the expected rate is 0).
void Deviation(double MeasuredDegPerHour, double ExpectedDegPerHour, double& DeviationDegPerHour,
               double& DeviationPercent);
