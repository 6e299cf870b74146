#pragma once
// The precession figures of a run as the console shows them: the measured rate of the swing
// plane over four spans, and the rates the laws expect at the site. A figure that is not known
// (too few swings, no latitude) is NaN.

#include <cmath>
#include <limits>

inline constexpr double UnknownFigure = std::numeric_limits<double>::quiet_NaN();

enum TPrecessionSpan { Span1h, Span6h, Span24h, SpanSinceTalk, PrecessionSpanCount };

struct TRateFigure {
  int Swings = 0;                           // swings in the span
  double RateDegPerHour = UnknownFigure;    // least-squares slope of the unwrapped angle
  double StdErrDegPerHour = UnknownFigure;  // its standard error
  bool Known() const { return std::isfinite(RateDegPerHour); }
};

// What the laws expect over one span, and how far the measured rate is off.
struct TSpanLaws {
  double AiryDegPerHour = UnknownFigure;  // mean over the span's swings
  double ExpectedDegPerHour = UnknownFigure;
  double DeviationDegPerHour = UnknownFigure;  // measured - expected
  double DeviationPercent = UnknownFigure;     // of the expected rate
};

struct TPrecessionFigures {
  double LatitudeDeg = UnknownFigure;  // north positive
  TRateFigure Measured[PrecessionSpanCount];
  double FoucaultDegPerHour = UnknownFigure;   // -15.041 sin(latitude)
  double AiryDegPerHour = UnknownFigure;       // from the swings' own axes and period
  double ExpectedDegPerHour = UnknownFigure;   // Foucault + Airy
  double DeviationDegPerHour = UnknownFigure;  // measured (1 h) - expected
  double DeviationPercent = UnknownFigure;
  TSpanLaws Laws[PrecessionSpanCount];  // the same for each span
};
