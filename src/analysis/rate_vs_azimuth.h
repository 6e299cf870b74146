#pragma once
// The precession rate against the swing plane's azimuth. A support stiffer along one axis makes
// the swing elliptic where the plane lies between the axes, and the ellipse turns the plane by
// Airy's law, so the rate rises and falls twice per turn: rate(theta) = R0 + K sin 2(theta - theta0).
// The rate is measured over stretches of ten minutes (the slope of the unwrapped angle); each
// stretch falls into the 10-degree bin of its mean azimuth, and the fit runs through the
// stretches, weighted by their swings, with standard errors from their scatter about it.

#include <span>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

inline constexpr double RateBlockSeconds = 600;
// A stretch with fewer swings gives no rate.
inline constexpr int MinSwingsPerRateBlock = 30;

// The records in time order; settling swings and the swings of the stalls (in time order) are left
// out: a stall holds the plane at one azimuth for hours with its ellipse grown to the full,
// where the plane turning through that azimuth has not, and would outweigh the turning hours.
// Unknown (with the reason) until the plane has swept MinAzimuthCoveredDeg.
TRateVsAzimuth FitRateVsAzimuth(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls = {});
