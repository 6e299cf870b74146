#pragma once
// The precession figures as text: one figure in a printf format or "----" when it is unknown,
// and the event log's line of the last hour.

#include <string>

#include "analysis/precession_figures.h"

inline constexpr const char* UnknownFigureText = "----";

// Value in Format (one double conversion such as "%+.3f"), or "----" when it is not finite.
std::string FigureText(const char* Format, double Value);

// "Precession 1 h: -11.853 deg/h +- 0.012 (n=900), Foucault -11.853, Airy +0.001, expected
// -11.852, off -0.01 %", with "----" for each unknown figure.
std::string PrecessionHourLine(const TPrecessionFigures& Figures);
