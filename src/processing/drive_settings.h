#pragma once
// The two values the bob controller needs that are derived rather than entered: the resonance
// drive's clock chain (DDS output, divider T5 output, control frequency and period) and the
// amplitude target in ticks; and the two spinners that step the frequency word and divider T5.

#include <cstdint>
#include <string>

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
  // Up (btNext) or down (btPrev) by one step, from the value the field shows; stops at the ends
  // of the range.
  void UdFrequencyWordClick(TUDBtnType Button);
  void UdDivider_T5Click(TUDBtnType Button);

  static constexpr uint16_t PeriodTime_Mag_Ticks = 40000;  // nominal period for the rim target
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
};
