#pragma once
// The precession figures kept current swing by swing. Each span (the last 1 h, 6 h and 24 h, and
// everything since talking started) holds its swings as a bounded number of fixed-width time
// blocks of summed moments: a new swing adds to the newest block, blocks that leave a sliding
// span are dropped, and the since-talk span merges neighbouring blocks into ones twice as wide
// when it has too many. So a swing costs the same whether the run is an hour or a month old.

#include <cstdint>
#include <deque>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/rate_fit.h"
#include "analysis/swing_plane.h"

// One swing as the tracker keeps it for the plot of the last 24 hours.
struct TTrackedSwing {
  double TimeS;     // seconds since talking started
  double AngleDeg;  // unwrapped swing-plane angle
};

class TPrecessionTracker {
 public:
  static constexpr double SpanSeconds[PrecessionSpanCount] = {3600, 6 * 3600, 24 * 3600, 0};
  static constexpr int BlocksPerSpan = 36;
  static constexpr double PlotSeconds = 24 * 3600;

  TPrecessionTracker();

  // Talking started at StartS (any steady seconds): forget every swing.
  void Start(double StartS);
  // A swing record at TimeS with its swing-plane angle (degrees, any half turn) and Airy's rate
  // from its own figures (NaN when they give none). A swing without a finite angle or time, one
  // earlier than the last, or one thousands of years away from the start, is not counted.
  void AddSwing(double TimeS, double AngleDeg, double AiryDegPerHour);

  // The measured rates of the four spans, and the expected rates at the latitude (NaN: unknown).
  // Airy's rate is the mean over the swings of each span; the figures outside Laws are those of
  // the last hour.
  void Fill(TPrecessionFigures& Figures, double LatitudeDeg) const;

  bool Started() const { return FStarted; }
  double StartS() const { return FStartS; }
  // Seconds since talking started at the last counted swing.
  double LastSwingS() const { return FLastS; }
  uint64_t Swings() const { return FSwings; }
  // The swings of the last 24 hours, oldest first.
  const std::deque<TTrackedSwing>& Plot() const { return FPlot; }

 private:
  struct TBlock {
    int64_t Index = 0;  // the block covers [Index * Width, (Index + 1) * Width) since the start
    TLineMoments Line;
    double AirySum = 0;
    double AiryCount = 0;
  };
  struct TSpan {
    double Width = 0;            // seconds per block
    std::vector<TBlock> Blocks;  // oldest first; the last may still grow
  };
  static TBlock MakeBlock(int64_t Index) {
    TBlock B;
    B.Index = Index;
    return B;
  }
  void AddToSpan(int Span, double T, double Angle, double Airy);
  // Merges each pair of neighbouring blocks of the since-talk span into one twice as wide.
  static void MergeNeighbours(TSpan& S);

  bool FStarted = false;
  double FStartS = 0;
  double FLastS = 0;
  uint64_t FSwings = 0;
  TSwingPlaneUnwrapper FUnwrapper;
  TSpan FSpans[PrecessionSpanCount];
  std::deque<TTrackedSwing> FPlot;
};

// The expected rate and the measured rate's deviation from it, in deg/h and in percent of the
// expected rate (NaN when either is unknown or the expected rate is 0).
void Deviation(double MeasuredDegPerHour, double ExpectedDegPerHour, double& DeviationDegPerHour,
               double& DeviationPercent);
