#pragma once
// The precession figures as text: one figure in a printf format or "----" when it is unknown,
// the deviation in units of its standard error, the verdict of a span, and the event log's line
// of the last hour.

#include <string>

#include "analysis/precession_figures.h"

inline constexpr const char* UnknownFigureText = "----";
inline constexpr const char* ConsistentText = "consistent with the law";
inline constexpr const char* InconsistentText = "NOT consistent with the law";

// Value in Format (one double conversion such as "%+.3f"), or "----" when it is not finite.
std::string FigureText(const char* Format, double Value);

// "(0.4 sigma)": the size of the deviation in units of the combined standard error, "(---- sigma)"
// when it is not known.
std::string SigmaText(double DeviationSigma);

// "consistent with the law" within 3 sigma, "NOT consistent with the law" beyond, "----" while the
// deviation's sigma is not known.
std::string VerdictText(const TPrecessionSpanFigures& Span);

// Why a span shows "----": "settling", "filling (45 %)", "no swings", "too few swings"; "" for a
// published span.
std::string WithheldReasonText(const TPrecessionSpanFigures& Span);

// "Precession 1 h: -11.853 deg/h +- 0.012 (n=900), Foucault -11.853, Airy +0.001, expected
// -11.852, off -0.01 % (0.4 sigma)", with "----" for each unknown figure.
std::string PrecessionHourLine(const TPrecessionFigures& Figures);
