#pragma once
// The range a plot's value axis covers: that of the bulk of the values, so that the settling
// swings after a start and single outliers do not set it (they are drawn at the axis's edge).

#include <span>

struct TValueRange {
  double Lo = 0, Hi = 0;
  bool Known = false;  // some value was finite
};

// The least to the greatest value inside fences RobustReach interquartile ranges beyond the
// quartiles (where the quartiles meet, the 1st and the 99th percentile), and not beyond the 0.1st
// and the 99.9th percentile. The quantiles come from
// an even sample of at most MaxSample values, so a year of swings costs a few milliseconds.
inline constexpr double RobustReach = 2.0;
inline constexpr size_t MaxSample = 1 << 16;
TValueRange RobustRange(std::span<const float> Values);
TValueRange RobustRange(std::span<const double> Values);

// The union of two ranges (a range not known leaves the other).
TValueRange Union(TValueRange A, TValueRange B);
// The range with a margin of Fraction of its width on each side (or of its value, when it has no
// width), so that nothing sits on the plot's border.
TValueRange WithMargin(TValueRange R, double Fraction = 0.06);
