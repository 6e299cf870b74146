#pragma once
// A swing plane that stands still: the ellipse's precession (Airy's and the drive's turn), fed by
// an anisotropic support or the drive, cancels the Earth's, and the plane stays at one azimuth
// for hours. The watch follows the unwrapped angle swing by swing and names a stall once the
// plane has stood within StallBandDeg for StallMinimumS while the law would have turned it by
// at least twice the band in that time; the stall ends when the plane has turned by more than
// twice the band within the last StallMinimumS (a stalled plane may creep by a degree an hour;
// it has not moved on for that).
//
// Each swing costs a few comparisons: the stand and the last hour are each kept with two
// monotonic queues of the swings' angles, whatever their length.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "analysis/precession_figures.h"

// The plane "stands" while all its angles since the stand began lie within this many degrees.
inline constexpr double StallBandDeg = 3.0;
// A stand this long is a stall.
inline constexpr double StallMinimumS = 3600.0;
// A gap in the swing records longer than this ends a stand (nothing is known of the plane in it).
inline constexpr double StallGapS = 600.0;

// One stall: where the plane stood, from when to when, and the ellipse that held it.
struct TStall {
  double FromS = UnknownFigure;        // the stand's first swing, in the watch's seconds
  double ToS = UnknownFigure;          // its last swing so far (or its last, once ended)
  double AzimuthDeg = UnknownFigure;   // where it stands: the middle of its last hour, [0, 180)
  double MinorAxisMm = UnknownFigure;  // the mean signed minor axis over the stand
  bool Ongoing = false;
  double Hours() const { return (ToS - FromS) / 3600.0; }
};

enum class TStallChange { None, Stalled, MovingAgain };

class TStallWatch {
 public:
  void Reset();
  // One swing record in time order: seconds (any steady origin), the unwrapped angle, the signed
  // minor axis in mm (NaN: unknown), whether it settles (settling swings are skipped), and
  // Foucault's rate at the site (NaN: unknown, and no stall is named, since nothing says the
  // plane should move). Says whether a stall began or ended with this swing.
  TStallChange Add(double TimeS, double UnwrappedDeg, double MinorMm, bool Settling, double FoucaultDegPerHour);

  bool Stalled() const { return FStalled; }
  // The stall going on, or the last one that ended (FromS NaN when there was none).
  const TStall& Current() const { return FCurrent; }
  // Every stall that has ended, oldest first; the one going on is Current().
  const std::vector<TStall>& Ended() const { return FEnded; }

 private:
  struct TPoint {
    double TimeS;
    double AngleDeg;
  };
  void StartStand(const TPoint& P, double MinorMm);
  // The last hour: adds the swing and drops those older than an hour; its range of angles.
  double HourRange(const TPoint& P);

  bool FHaveLast = false;
  double FLastS = 0;
  // The stand: the swings since it began, as the monotonic queues of its maxima and minima.
  std::deque<TPoint> FHigh, FLow;
  double FStandFromS = 0;
  double FMinorSum = 0;  // over the stand's (or the stall's) swings with a known minor axis
  double FMinorCount = 0;
  // The last hour's swings as monotonic queues of its maxima and minima.
  std::deque<TPoint> FHourHigh, FHourLow;
  bool FStalled = false;
  TStall FCurrent;
  std::vector<TStall> FEnded;
};

// What holds a stalled plane: "an anisotropic support (stiff axis near 30 deg)" when the
// suspension's fit knows its stiff axis (StiffAxisDeg finite), else "an ellipse the drive or the
// support feeds".
std::string StallCause(double StiffAxisDeg);

// "Swing plane stalled near 101.5 deg since 2026-01-01 03:12:00 (1.0 h), minor axis +12.31 mm:
// the ellipse's precession cancels the Earth's, held by an anisotropic support (stiff axis near
// 30 deg)". SinceText: the stall's start as the caller shows times; NowS: the watch's seconds now.
std::string StalledLine(const TStall& Stall, const std::string& SinceText, double NowS, double StiffAxisDeg);
// "Swing plane moving again after 5.2 h".
std::string MovingAgainLine(const TStall& Stall);
