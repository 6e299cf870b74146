#pragma once
// All that the swing records tell of the suspension, in one call: the rate against the azimuth,
// the anisotropy with its stiff axis and the ellipse's damping time, and the period against the
// temperature. The azimuth figures wait until the plane has swept MinAzimuthCoveredDeg, the
// thermal one until the records span MinTemperatureRangeK; each unknown figure has its reason.

#include <span>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

// The precise swing records in time order (settling swings may be among them; they are left out).
TSuspensionFigures FitSuspension(std::span<const TSwingRow> Rows);
