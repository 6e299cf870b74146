#pragma once
// The support's anisotropy from how the swing's minor axis grows and shrinks.
//
// Along the stiff axis theta_s the swing's frequency is w (1 + eps/2), across it w (1 - eps/2).
// A swing of semi-axes a, b (b > 0 circulating counter-clockwise) at azimuth theta moves on the
// two axes as p = P cos wt, q = Q cos(wt + d) with P Q cos d = (a^2 - b^2)/2 sin 2(theta - theta_s)
// and P Q sin d = -a b. The stiff component runs ahead, dd/dt = -eps w, with P and Q kept, so
//   d(ab)/dt = eps w P Q cos d = (eps w / 2)(a^2 - b^2) sin 2(theta - theta_s); with a^2 + b^2 kept,
//   db/dt = (eps w / 2) a sin 2(theta - theta_s) + c - b / tau,
// where the ring and the drive damp the ellipse with the 1/e time tau and c is a steady push (a
// drive off the centre, an offset of the measured minor axis). Integrated over a block of swings
// from its start t0, with S1 = int (w/2) a sin 2theta dt, S2 = int (w/2) a cos 2theta dt, S3 = int b dt:
//   b(t) = b(t0) + eps cos 2theta_s S1 - eps sin 2theta_s S2 - S3 / tau + c (t - t0),
// which is linear in eps cos 2theta_s, eps sin 2theta_s, 1/tau and c. One fit runs through all
// blocks, each with its own b(t0). The drive's uneven pulses kick the ellipse, and S3 sums those
// kicks as b(t) does, which would bias a plain least-squares fit towards a slower damping and a
// smaller split; so S3 is instrumented by b(t0) (t - t0), which knows no kick after t0
// (instrumental variables). The standard errors come from the blocks' scatter (a sandwich
// estimate over blocks), since the swings within a block are correlated.

#include <span>
#include <string>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

// Blocks of half an hour: long against the swings' correlation, short against the plane's turn.
inline constexpr double AnisotropyBlockSeconds = 1800;
inline constexpr int MinSwingsPerAnisotropyBlock = 30;
inline constexpr int MinAnisotropyBlocks = 8;

struct TAnisotropyFit {
  bool Known = false;
  std::string Reason;  // why not known
  int Blocks = 0;
  double SplitPpm = 0;  // eps * 1e6
  double SplitPpmStdErr = 0;
  double StiffAxisDeg = 0;  // [0, 180); NaN when the split is zero
  double StiffAxisDegStdErr = 0;
  double DampingPerHour = 0;  // 1 / tau
  double DampingPerHourStdErr = 0;
  double PushMmPerHour = 0;  // c
  double PushMmPerHourStdErr = 0;
};

// The records in time order; settling swings and the swings of the stalls (in time order) are left
// out, and records without an angle, axes or a period are skipped. A stall's half hours would all
// tell the one steady ellipse of its azimuth, and weigh in the fit as the turning ones do not.
// The coverage of azimuths is the caller's to check.
TAnisotropyFit FitAnisotropy(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls = {});
