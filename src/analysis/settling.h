#pragma once
// Settling: the running averages of the swing's figures (the zero correction, the farthest point
// and the centre-pass position that gives the ellipse) each move by a factor f of the way to
// their input once per swing, so after n swings a step in the input is still (1 - f)^n of its
// size away. After Talk goes on, "Resync", a sequence restart or a gap of missed swings they start
// from where they stood, and the swings until they come close to their input are settling: they
// enter no fit and no Airy mean.

#include <limits>

// Within this share of their input the averages count as settled (0.1 %).
inline constexpr double SettledShare = 0.001;
// The swings of an average that never comes close (a factor of 2 or more, or not a number).
inline constexpr int NeverSettles = std::numeric_limits<int>::max();

// The swings a running average with the weight Factor for the newest value needs to come within
// Share of its input: 66 for the factor 0.1. A factor of 0 or less holds the average where it
// stands (0 swings); a factor of 2 or more, or not a number, never settles (NeverSettles).
int SettlingSwings(double Factor, double Share = SettledShare);

// The swings the slowest of the three averages needs: the zero correction's factor (the operator's
// field, 0.1 by default), the farthest point's and the centre-pass position's (0.1).
int SettlingSwings(double ZeroFactor, double FarthestFactor, double EllipseFactor, double Share = SettledShare);

// Says of each swing record whether it is settling. Restart() at Talk on, "Resync" and a sequence
// restart; a swing record more than MissedSwingsForGap whole periods after the previous one (a gap
// of missed swings) restarts by itself.
class TSettlingTracker {
 public:
  static constexpr int DefaultMissedSwingsForGap = 1;

  explicit TSettlingTracker(int Swings = SettlingSwings(0.1), int MissedSwingsForGap = DefaultMissedSwingsForGap);

  // The averaging factors changed: the settling time from now on.
  void SetSwings(int Swings) { FSwings = Swings < 0 ? 0 : Swings; }
  int SwingsToSettle() const { return FSwings; }

  // The averages start again from where they stood: the next SwingsToSettle() swings settle.
  void Restart();
  // A swing record at TimeS (steady seconds) with its period (NaN: not known; the last known
  // period then tells a gap). Returns whether the swing is settling.
  bool Swing(double TimeS, double PeriodS);

  bool Settling() const { return FSince < FSwings; }
  // Settling swings still to come (0 once settled).
  int Remaining() const { return Settling() ? FSwings - FSince : 0; }

 private:
  int FSwings;
  int FMissedForGap;
  int FSince = 0;  // swing records since the restart, the current one not counted
  bool FTimed = false;
  double FLastS = 0;
  double FPeriodS = std::numeric_limits<double>::quiet_NaN();
};
