/*
 * Finds a plot axis's range from the bulk of a float or double series. RangeOf sorts an evenly
 * strided sample and sets interquartile fences, clipped to the 0.1st and 99.9th percentiles. It
 * then takes the least and greatest values inside those fences, or the finite extremes when none
 * fall inside. Union and WithMargin combine and pad such ranges.
 */
#include "report/robust_range.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

template <typename T>
TValueRange RangeOf(std::span<const T> Values) {
  TValueRange R;
  double Least = INFINITY, Greatest = -INFINITY;
  for (const T V : Values)
    if (std::isfinite(V)) Least = std::min<double>(Least, V), Greatest = std::max<double>(Greatest, V);
  if (!std::isfinite(Least)) return R;
  // With 200,000 values and MaxSample 65,536, Stride is 3 and the sample keeps about 66,667
  // values. Below twice MaxSample, Stride is 1 and every value is kept.
  const size_t Stride = std::max<size_t>(1, Values.size() / MaxSample);
  std::vector<double> Sample;
  Sample.reserve(Values.size() / Stride + 1);
  for (size_t K = 0; K < Values.size(); K += Stride)
    if (std::isfinite(Values[K])) Sample.push_back(Values[K]);
  // The stride can step over every finite value; the least one then stands in so that the
  // quantiles have something to read.
  if (Sample.empty()) Sample.push_back(Least);
  std::sort(Sample.begin(), Sample.end());
  const auto Quantile = [&Sample](double Q) {
    const double At = Q * static_cast<double>(Sample.size() - 1);
    const size_t K = static_cast<size_t>(At);
    const double F = At - static_cast<double>(K);
    return K + 1 < Sample.size() ? Sample[K] * (1 - F) + Sample[K + 1] * F : Sample[K];
  };
  const double Q1 = Quantile(0.25), Q3 = Quantile(0.75);
  double Lo = Q1 - RobustReach * (Q3 - Q1), Hi = Q3 + RobustReach * (Q3 - Q1);
  // When half the sample or more is one value, the quartiles meet, and the 1st and 99th
  // percentiles set the fences instead.
  if (Q3 <= Q1) Lo = Quantile(0.01), Hi = Quantile(0.99);
  // Not beyond the 0.1st and the 99.9th percentile either: a settling start of minutes in a
  // year of swings lies inside the fences but sets no axis.
  Lo = std::max(Lo, Quantile(0.001));
  Hi = std::min(Hi, Quantile(0.999));
  // The range of the values inside those fences (of all of them where the sample kept them all).
  const auto Inside = [Lo, Hi](double V) { return V >= Lo && V <= Hi; };
  R.Lo = INFINITY, R.Hi = -INFINITY;
  const auto Take = [&R, &Inside](double V) {
    if (Inside(V)) R.Lo = std::min(R.Lo, V), R.Hi = std::max(R.Hi, V);
  };
  // A strided sample only places the fences; the range's ends come from a pass over all finite
  // values.
  if (Stride == 1) {
    for (const double V : Sample) Take(V);
  } else {
    for (const T V : Values)
      if (std::isfinite(V)) Take(V);
  }
  R.Known = std::isfinite(R.Lo);
  if (!R.Known) R.Lo = Least, R.Hi = Greatest, R.Known = true;
  return R;
}

}  // namespace

TValueRange RobustRange(std::span<const float> Values) {
  return RangeOf(Values);
}

TValueRange RobustRange(std::span<const double> Values) {
  return RangeOf(Values);
}

TValueRange Union(TValueRange A, TValueRange B) {
  if (!A.Known) return B;
  if (!B.Known) return A;
  return {std::min(A.Lo, B.Lo), std::max(A.Hi, B.Hi), true};
}

TValueRange WithMargin(TValueRange R, double Fraction) {
  if (!R.Known) return R;
  double Width = R.Hi - R.Lo;
  // A width of zero or NaN becomes 1% of max(|Hi|, 1). For a single value 5 that is 0.05, so the
  // default Fraction pads each side by 0.003.
  if (!(Width > 0)) Width = std::max(std::fabs(R.Hi), 1.0) * 0.01;
  R.Lo -= Fraction * Width;
  R.Hi += Fraction * Width;
  return R;
}
