#pragma once
// All that the swing records tell of the suspension, in one call: the rate against the azimuth,
// the anisotropy with its stiff axis and the ellipse's damping time, and the period against the
// temperature. The azimuth figures wait until the plane has swept MinAzimuthCoveredDeg, the
// thermal one until the records span MinTemperatureRangeK; each unknown figure has its reason.
// The swings of a stall (the plane standing still for hours, its ellipse's precession cancelling
// the Earth's) enter no azimuth figure: the plane sweeps no azimuth in it, and its hours at one
// azimuth would outweigh the turning ones. When a stall leaves too little azimuth, the reason
// says where the plane stalled.

#include <span>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

// The precise swing records in time order (settling swings may be among them; they are left out),
// and the stalls of the swing plane named over them, in time order (those outside the records'
// time are skipped; none: no swing is taken for a stall's).
TSuspensionFigures FitSuspension(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls = {});
