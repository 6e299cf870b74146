#pragma once
// The precession figures as text: one figure in a printf format or "----" when it is unknown,
// the deviation in units of its standard error, the verdict of a span, and the event log's line
// of the last hour.

#include <string>

#include "analysis/precession_figures.h"

inline constexpr const char* UnknownFigureText = "----";
inline constexpr const char* ConsistentText = "consistent with the law";
inline constexpr const char* InconsistentText = "NOT consistent with the law";
// In place of the verdict while the swing plane stands still: its hours are not called off the law.
inline constexpr const char* StalledText = "stalled";

// Value in Format (one double conversion such as "%+.3f"), or "----" when it is not finite.
std::string FigureText(const char* Format, double Value);

// "(0.4 sigma)": the size of the deviation in units of the combined standard error, "(---- sigma)"
// when it is not known.
std::string SigmaText(double DeviationSigma);

// "consistent with the law" within 3 sigma, "NOT consistent with the law" beyond, "----" while the
// deviation's sigma is not known.
std::string VerdictText(const TPrecessionSpanFigures& Span);
// The same, but "stalled" for a published span while the plane stands still.
std::string VerdictText(const TPrecessionSpanFigures& Span, bool Stalled);

// Why a span shows "----": "settling", "filling (45 %)", "no swings", "too few swings"; "" for a
// published span.
std::string WithheldReasonText(const TPrecessionSpanFigures& Span);

// The pendulum's own slope of the rate against the minor axis beside Airy's: "own +0.912 +- 0.002
// (1 h), +0.912 +- 0.001 (since Talk); Airy +1.767 deg/h per mm"; a slope the span's ellipse did
// not tell says "from the run" (the run since Talk's) or "from the laws" (the prior alone);
// "----" and why while both spans are withheld.
std::string EllipseText(const TPrecessionFigures& Figures);
// "minor axis +0.583 +- 0.021 mm (1 h), +0.412 +- 0.009 mm (since Talk)", "----" and why while
// withheld.
std::string MinorAxisText(const TPrecessionFigures& Figures);
// "Swing plane stalled near 101.5 deg for 3.2 h, minor axis +11.75 mm", or "" while it turns.
std::string StallText(const TPrecessionFigures& Figures);

// "Precession 1 h: -11.853 deg/h +- 0.012 (n=900), Foucault -11.853, Airy +0.001, expected
// -11.852, off -0.01 % (0.4 sigma)", with "----" for each unknown figure. The expected rate is
// Foucault's with the ellipse's whole effect (the pendulum's own factor on Airy's rate). While
// the plane stands still the line ends "expected -11.852, stalled".
std::string PrecessionHourLine(const TPrecessionFigures& Figures);
