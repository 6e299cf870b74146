#pragma once
// The two values the bob controller needs that are derived rather than entered: the resonance
// drive's clock chain (DDS output, divider T5 output, control frequency and period) and the
// amplitude target in ticks; and the two spinners that step the frequency word and divider T5.
//
// The rim target is the time after a centre pass at which the set-point amplitude crosses the rim
// coil: a share of the period. It takes the period expected (4 s in ticks of 100 us unless told
// otherwise) until the swings measure one, and then follows the measured period.

#include <cstdint>
#include <string>

#include "model/controller_tick.h"
#include "model/form_main.h"
#include "model/parameter_set.h"

class TDriveSettings {
 public:
  TDriveSettings(TParameterSet& Parameters, TFormMain& Form) : P(Parameters), F(Form) {}

  // DDS_FrequencyOut = word x crystal / 2^28, then the two dividers and the period; shows them
  // and raises SendFrequencyWord, unless the word is 0 (then no request stays pending).
  void RecalculateFrequencies();
  // SetPoint_Amplitude_Ticks for the current amplitude control mode; unchanged without one.
  void RecalculateAmplitudeSettings();
  // The period the rim target takes until one is measured: PeriodS in ticks of TickMicroseconds.
  void ExpectPeriod(double PeriodS, int TickMicroseconds);
  // A swing's measured period in ticks, 0 when none: once two swings in a row agree within
  // PeriodFollowShare and differ from the target's period by more than that share, the target's
  // period becomes the newer one and the rim target is recalculated (the memo says so). A tick's
  // jitter, or one swing measured across a missed pass, leaves the target as it is.
  void FollowPeriod(uint32_t PeriodTicks);
  double TargetPeriodTicks() const { return FPeriodTicks; }
  // Up (btNext) or down (btPrev) by one step, from the value the field shows; stops at the ends
  // of the range.
  void UdFrequencyWordClick(TUDBtnType Button);
  void UdDivider_T5Click(TUDBtnType Button);

  static constexpr double PeriodFollowShare = 0.001;
  static constexpr int64_t FrequencyWordStep = 70;
  static constexpr int64_t FrequencyWordMax = 2147483647;
  static constexpr int64_t Divider_T5Step = 1;
  static constexpr int64_t Divider_T5Max = 65535;

 private:
  // Tells the memo why a target is kept, once for as long as the reason stays the same.
  void Refuse(const std::string& Reason);

  TParameterSet& P;
  TFormMain& F;
  std::string FLastRefusal;
  double FPeriodTicks = DefaultPendulumPeriodS * 1e6 / DefaultTickMicroseconds;  // the rim target's period
  uint32_t FLastMeasured = 0;  // the period of the last swing followed
};
