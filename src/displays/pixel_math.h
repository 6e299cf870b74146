#pragma once
// Pixel arithmetic of the displays: rounding halves to even into the signed 32-bit range.
// A value beyond that range is held at its nearest end and not-a-number counts as 0, so a wild
// measurement draws on the edge of a display instead of ending the tick that plots it.

#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t SaturateToInt32(int64_t V) {
  if (V > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (V < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(V);
}

// Round(V) with halves to even (the default rounding mode), held in the 32-bit range.
inline int32_t RoundToInt32(double V) {
  if (std::isnan(V)) return 0;
  const double R = std::nearbyint(V);
  if (R >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (R <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(R);
}
