#pragma once
// The swing plane's angle against time and against the turns the swing's ellipse has given it so
// far, and the line through them: the plane turns at a rate of its own (the rate it would have
// without its ellipse) plus the ellipse's terms:
// - the factor k times Airy's rate: a free pendulum's k is 1; a drive that pushes the bob
//   outward just after it passes beside the centre on its ellipse turns the orbit against
//   Airy's sense, and a driven pendulum's k is its own, often near one half;
// - an anisotropic support's turn, (b / a) (P cos 2 theta + Q sin 2 theta): the frequency split
//   turns an elliptic swing's axis towards or away from the stiff axis (P and Q give the split
//   times the angular frequency and twice the stiff axis's azimuth).
// Each term enters as its running integral over the swings so far ("the turn so far"). Over a
// span whose ellipse varies, the terms and the rate come apart; where the ellipse hardly varies
// (a swing that stays plane, a stalled plane), the terms come from the prior: a longer span's
// fit or the laws alone.

#include <array>
#include <span>

#include "analysis/precession_figures.h"
#include "analysis/rate_fit.h"

// Count, means and centred second moments of points (t, A, C, S, y): time (s), Airy's turn so
// far (deg), the integrals of (b / a) cos 2 theta and (b / a) sin 2 theta (h), and the unwrapped
// angle (deg). Sets merge exactly. Only the upper triangle of C is kept (C[I][J] with I <= J).
struct TEllipseMoments {
  static constexpr int Size = 2 + EllipseTermCount;
  enum { T = 0, Y = Size - 1 };
  double N = 0;
  std::array<double, Size> Mean{};
  std::array<std::array<double, Size>, Size> C{};

  void Add(const std::array<double, Size>& Point);
  void Merge(const TEllipseMoments& Other);
  // The moments of (t, y - sum Terms_j x_j): the angle with the ellipse's turns taken out.
  TLineMoments WithoutEllipse(const std::array<double, EllipseTermCount>& Terms) const;
};

// A drive's push just beside the centre turns the orbit by itself, in proportion to the minor
// axis but not with Airy's law: about 0.85 deg/h per mm of minor axis against the 1.77 of Airy's
// at 4 s, about 0.6 at 16 s, where Airy's has fallen a thousandfold (it goes with the period's
// fifth power). The prior's spread of the ellipse's slope never falls below this.
inline constexpr double DriveTurnSpreadDegPerHourPerMm = 0.8;

// What the laws alone say before a span has told the terms, for a pendulum of PeriodS whose Airy
// rate rises by AirySlope deg/h per mm of minor axis (NaN: not known): Airy's factor 0.75 +- 0.5
// (1 for a free swing, about one half when driven beside the centre), widened where Airy's slope
// is so small that the drive's own turn would exceed it; the support's terms 0 +- what a split
// of 20 ppm gives (a few to some tens are seen).
TEllipseTerms LawEllipseTerms(double PeriodS, double AirySlopeDegPerHourPerMm = UnknownFigure);

struct TEllipseLineFit {
  TEllipseTerms Terms;      // the span's own combined with the prior
  bool OwnAiry = false;     // the span's ellipse told Airy's factor more than the prior did
  TRateFigure ZeroEllipse;  // the rate without the ellipse, its error given the terms
  // The slope against time of each term's turn over the span (deg/h per unit of the term), so
  // that the ellipse's rate is their sum weighted by the terms.
  std::array<double, EllipseTermCount> TurnRate{};
  double RawRateDegPerHour = UnknownFigure;        // the plain slope of the angle
  double EllipseDegPerHour = UnknownFigure;        // the ellipse's rate: TurnRate . Terms
  double EllipseStdErrDegPerHour = UnknownFigure;  // from the terms' covariance
};

// The fit over consecutive blocks (in time order). The terms come from the blocks' means
// (neighbouring swings are not independent; blocks nearly are), weighed against the prior; the
// zero-ellipse rate is the slope of the angle with the terms' turns taken out, its error that of
// the angle's scatter about that line. FitTerms false: the ellipse varies no more than its
// measurement's noise, which would only pull the terms towards 0, so the prior's are taken.
//
// TurnNoise: the variance each swing's measurement noise adds to each term's turn (deg^2 for
// Airy's, h^2 for the support's). The turns sum it up as a random walk the plane does not follow,
// which would pull the terms towards 0; its share of the turns' scatter is taken out.
TEllipseLineFit FitEllipseLine(std::span<const TEllipseMoments* const> Blocks, const TEllipseTerms& Prior,
                               int MinSwings = MinSwingsForRate, bool FitTerms = true,
                               const std::array<double, EllipseTermCount>& TurnNoise = {});
