#pragma once
// The precession figures of a run as the console shows them: the measured rate of the swing
// plane over four spans, and the rates the laws expect at the site with their uncertainties. A
// figure that is not known (too few swings, a span not yet filled, no latitude) is NaN.

#include <array>
#include <cmath>
#include <limits>

inline constexpr double UnknownFigure = std::numeric_limits<double>::quiet_NaN();

// The ellipse's terms, in this order: Airy's factor k, and the support's P and Q (deg/h per unit
// of b / a).
inline constexpr int EllipseTermCount = 3;
enum { TermAiry = 0, TermSupportCos = 1, TermSupportSin = 2 };

// The ellipse's terms with their covariance.
struct TEllipseTerms {
  std::array<double, EllipseTermCount> Value{};
  std::array<std::array<double, EllipseTermCount>, EllipseTermCount> Covariance{};
  bool Known() const;
  double StdErr(int J) const;
};

enum TPrecessionSpan { Span1h, Span6h, Span24h, SpanSinceTalk, PrecessionSpanCount };

struct TRateFigure {
  int Swings = 0;                           // swings in the span (settling swings not counted)
  double RateDegPerHour = UnknownFigure;    // least-squares slope of the unwrapped angle
  double StdErrDegPerHour = UnknownFigure;  // its standard error
  bool Known() const { return std::isfinite(RateDegPerHour); }
};

// Why a span's figures are withheld.
enum class TWithheld { None, NoSwings, Settling, Filling, TooFewSwings };

// Everything known of one span: the measured rate, the laws' rates with their uncertainties, and
// the deviation. While the span is withheld (Withheld not None) every rate is NaN.
struct TPrecessionSpanFigures {
  TRateFigure Measured;  // the plain slope of the angle; its error that of the angle's scatter
  double FoucaultDegPerHour = UnknownFigure;
  double AiryDegPerHour = UnknownFigure;  // mean over the span's non-settling swings
  double AiryStdErrDegPerHour = UnknownFigure;
  // The ellipse's whole effect: the pendulum's own factor on Airy's rate (Airy's precession and
  // the drive's turn together) and the rate it gives over the span.
  TEllipseTerms EllipseTerms;  // the factor and the support's terms with their covariance
  double EllipseFactor = UnknownFigure;
  double EllipseFactorStdErr = UnknownFigure;
  bool EllipseFactorOwn = false;      // the span's own ellipse told the factor, not only a longer span
  bool EllipseFactorFromRun = false;  // else it came from the run since Talk (false: the laws alone)
  double EllipseDegPerHour = UnknownFigure;
  double EllipseStdErrDegPerHour = UnknownFigure;
  // The rate against the minor axis: Airy's (3/8) w a / L^2 and the pendulum's own (its factor
  // times Airy's), degrees per hour per mm of signed minor axis.
  double AirySlopeDegPerHourPerMm = UnknownFigure;
  double EllipseSlopeDegPerHourPerMm = UnknownFigure;
  double EllipseSlopeStdErrDegPerHourPerMm = UnknownFigure;
  // The mean signed minor axis and its error, the sensors' resolution included.
  double MinorAxisMm = UnknownFigure;
  double MinorAxisStdErrMm = UnknownFigure;
  // The rate without the ellipse (measured less the ellipse's rate), compared with Foucault's.
  double ZeroEllipseDegPerHour = UnknownFigure;
  double ZeroEllipseStdErrDegPerHour = UnknownFigure;
  double ExpectedDegPerHour = UnknownFigure;  // Foucault + the ellipse's rate
  double ExpectedStdErrDegPerHour = UnknownFigure;
  double DeviationDegPerHour = UnknownFigure;       // measured - expected
  double DeviationPercent = UnknownFigure;          // of the expected rate
  double CombinedStdErrDegPerHour = UnknownFigure;  // of the measured and the expected rate
  double DeviationSigma = UnknownFigure;            // deviation / combined standard error
  bool Consistent = false;                          // known, and within 3 sigma of the law
  int SettlingSwings = 0;
  double FilledFraction = 0;                 // the share of the span's length its non-settling swings cover
  TWithheld Withheld = TWithheld::NoSwings;  // None: published
  bool Published() const { return Withheld == TWithheld::None; }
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
  // The whole figures of each span, uncertainties and verdict included; the fields above are
  // copies of them (those outside Laws of the last hour).
  TPrecessionSpanFigures Spans[PrecessionSpanCount];
  // The last hour's, as the fields above.
  double AiryStdErrDegPerHour = UnknownFigure;
  double ExpectedStdErrDegPerHour = UnknownFigure;
  double DeviationSigma = UnknownFigure;
  bool Consistent = false;

  // The swing plane stands still: the stall going on (where, since when in the tracker's
  // seconds, the minor axis that holds it). A stalled hour is not called off the law.
  bool Stalled = false;
  double StallAzimuthDeg = UnknownFigure;
  double StallFromS = UnknownFigure;
  double StallHours = UnknownFigure;  // how long it has stood so far
  double StallMinorAxisMm = UnknownFigure;
};
