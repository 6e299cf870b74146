#pragma once
// The measured precession rate: a least-squares line through the unwrapped swing-plane angle
// against time. Swing-to-swing residuals are correlated, so the standard error is taken from the
// block means (consecutive swings gathered into blocks) about the line, not from the single
// swings; and since the plane also wanders (a random walk that makes neighbouring block means
// alike), from a noise of two parts fitted to the differences of block means against their lag:
// a white part and a wander whose variance grows with time.

#include <span>

#include "analysis/precession_figures.h"

// A span with fewer swings than this has no rate.
inline constexpr int MinSwingsForRate = 30;

// One swing: its time in seconds and its unwrapped swing-plane angle in degrees.
struct TAngleSample {
  double TimeS;
  double AngleDeg;
};

// Count, means and centred second moments of a set of (t, y) points. Sets merge exactly, so a
// line through many swings can be kept as a few blocks of summed moments.
struct TLineMoments {
  double N = 0;
  double MeanT = 0;
  double MeanY = 0;
  double Ctt = 0;  // sum of (t - MeanT)^2
  double Cty = 0;  // sum of (t - MeanT)(y - MeanY)
  double Cyy = 0;  // sum of (y - MeanY)^2

  void Add(double T, double Y);
  void Merge(const TLineMoments& Other);
  // Slope of the least-squares line, y per t; NaN with fewer than two distinct times.
  double Slope() const;
};

// The rate of the swings in consecutive blocks (in time order): the slope of the line through
// all their swings, in degrees per hour, and its standard error from the block means under the
// fitted white part and wander (needs at least three blocks with swings, else NaN). Fewer than MinSwings swings give no
// rate.
TRateFigure RateFromBlocks(std::span<const TLineMoments> Blocks, int MinSwings = MinSwingsForRate);

// The rate of a sequence of swings in time order with unwrapped angles. Samples whose time or
// angle is not finite are skipped. The swings are gathered into blocks of equal count (at least
// five swings, at most 24 blocks) for the standard error.
TRateFigure FitPrecessionRate(std::span<const TAngleSample> Samples, int MinSwings = MinSwingsForRate);
