/*
 * Derives the resonance drive's clock chain and the amplitude target in ticks from the parameter
 * set, writes them into P and shows them in the window's fields. The spinner handlers step a
 * field's value and then recalculate the frequencies. FPeriodTicks is shared state: ExpectPeriod
 * sets it from a configured period, FollowPeriod replaces it with a measured one, and the rim
 * target is computed from it. Refuse and FLastRefusal keep a repeated refusal from filling the
 * memo.
 */
#include "processing/drive_settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "logging/u_numstrings.h"
#include "processing/parameter_format.h"

namespace {

// The field's value moved one step, held inside 0..Max.
int64_t Stepped(const TTextField& Field, TUDBtnType Button, int64_t Step, int64_t Max) {
  // The field's text is clamped before stepping, so a value typed out of range steps from the
  // nearest end; e.g. with Max 65535 and a step of 1, a field showing 70000 steps down to 65534.
  const int64_t Value = std::clamp<int64_t>(FIVal(Field.Text), 0, Max);
  return std::clamp<int64_t>(Button == TUDBtnType::btNext ? Value + Step : Value - Step, 0, Max);
}

}  // namespace

void TDriveSettings::RecalculateFrequencies() {
  constexpr long double TwoTo28 = 268435456.0L;
  // The word is widened to 64 bits before the multiply, so a 32-bit word times the crystal
  // frequency does not wrap at 32 bits.
  const uint64_t Product = static_cast<uint64_t>(P.DDS_FrequencyWord) * P.DDS_XtalFrequency;
  P.DDS_FrequencyOut = static_cast<long double>(Product) / TwoTo28;
  P.Divider_T5_Out = P.DDS_FrequencyOut / static_cast<long double>(P.Divider_T5);
  P.ControlFrequency = P.Divider_T5_Out / static_cast<long double>(P.Divider_Final);
  P.ControlPeriod = 1.0L / P.ControlFrequency;
  F.TbxDDS_FrequencyOut.Text = FormatReal("%11.4f", P.DDS_FrequencyOut);
  F.TbxDivider_T5_Out.Text = FormatReal("%12.10f", P.Divider_T5_Out);
  F.TbxControlFrequency.Text = FormatReal("%12.10f", P.ControlFrequency);
  F.TbxControlPeriod.Text = FormatReal("%12.10f", P.ControlPeriod);
  // A word of 0 would stop the DDS and with it the resonance drive: the controller is never
  // asked to take it over, and a request still waiting for the next command is withdrawn.
  P.SendFrequencyWord = P.DDS_FrequencyWord != 0;
}

void TDriveSettings::RecalculateAmplitudeSettings() {
  switch (P.AmplitudeControlMode) {
    case AmplitudeControlByRim_Mag: {
      // The time after a centre pass at which a bob swinging with the set-point amplitude and the
      // target's period (expected, or measured) passes the rim coil.
      if (P.SetPoint_Amplitude_mm == 0) {
        Refuse("Rim Target kept: SetPoint_Amplitude_mm is 0");
        return;
      }
      // asin is defined only up to 1, so a rim radius beyond the amplitude is refused and the old
      // target stays.
      if (P.RimCoilRadius_mm > P.SetPoint_Amplitude_mm) {
        Refuse("Rim Target kept: RimCoilRadius_mm above SetPoint_Amplitude_mm");
        return;
      }
      // R is the phase at which A sin(phase) reaches the rim radius, and R / 2pi of the period
      // gives the ticks; e.g. radius 10 mm, amplitude 20 mm, 40000 ticks: asin(0.5) = pi/6, and
      // 40000 x (pi/6) / (2pi) rounds to 3333.
      const double R = std::asin(static_cast<double>(P.RimCoilRadius_mm) / P.SetPoint_Amplitude_mm);
      P.SetPoint_Amplitude_Ticks = static_cast<uint16_t>(std::nearbyint(FPeriodTicks * R * 0.5 / std::numbers::pi));
      F.TbxTargetAmplitudeRim_Mag_ticks.Text = FormatInteger("%5d", P.SetPoint_Amplitude_Ticks);
      // A success clears the remembered refusal, so the same refusal appearing again later is
      // reported again.
      FLastRefusal.clear();
      return;
    }
    case AmplitudeControlByCenter_Cap: {
      // The centre target is the electrode radius taken as a count of ticks, rounded; the negated
      // test also refuses NaN, for which both comparisons are false.
      const double Ticks = std::nearbyint(P.CenterElectrodeRadius_mm);
      if (!(Ticks >= 0.0 && Ticks <= 65535.0)) {
        Refuse("Center Target kept: CenterElectrodeRadius_mm outside 0..65535");
        return;
      }
      P.SetPoint_Amplitude_Ticks = static_cast<uint16_t>(Ticks);
      F.TbxTargetAmplitudeCenterWidth_Cap_ticks.Text = FormatInteger("%5d", P.SetPoint_Amplitude_Ticks);
      FLastRefusal.clear();
      return;
    }
    // These modes have no target to derive, so SetPoint_Amplitude_Ticks keeps its value.
    case AmplitudeControlByNone:
    case AmplitudeControlByTBD:
      return;
  }
}

void TDriveSettings::ExpectPeriod(double PeriodS, int TickMicroseconds) {
  // A non-positive period or tick is ignored and the previous period stays; e.g. 4 s at 100 us
  // gives 40000 ticks.
  if (PeriodS > 0 && TickMicroseconds > 0) FPeriodTicks = PeriodS * 1e6 / TickMicroseconds;
}

void TDriveSettings::FollowPeriod(uint32_t PeriodTicks) {
  const uint32_t Previous = FLastMeasured;
  FLastMeasured = PeriodTicks;
  // The first swing after a start or after a 0 only records its value, so a follow always needs
  // two measured swings in a row.
  if (PeriodTicks == 0 || Previous == 0) return;
  const auto Apart = [](double A, double B) { return std::fabs(A - B) > PeriodFollowShare * B; };
  // Example with a share of 0.001 and a target of 40000: 40100 after 40090 agrees (10 < 40.09) and
  // differs from the target (100 > 40), so it is followed; 40020 after 40010 lies within 40 of the
  // target and is ignored.
  if (Apart(PeriodTicks, Previous) || !Apart(PeriodTicks, FPeriodTicks)) return;
  FPeriodTicks = PeriodTicks;
  // In the other modes the period is still taken over, so it is ready if the rim mode is chosen
  // later.
  if (P.AmplitudeControlMode != AmplitudeControlByRim_Mag) return;
  const uint16_t Before = P.SetPoint_Amplitude_Ticks;
  RecalculateAmplitudeSettings();
  // The memo is told only when the rounded target changes, not at every followed period.
  if (P.SetPoint_Amplitude_Ticks != Before)
    F.MemoAdd("Rim Target " + std::to_string(P.SetPoint_Amplitude_Ticks) + " ticks for the period measured, " +
              std::to_string(PeriodTicks) + " ticks");
}

void TDriveSettings::Refuse(const std::string& Reason) {
  // One "Change Parms" recalculates several times; the memo says it once until it changes.
  if (Reason != FLastRefusal) F.MemoAdd(Reason);
  FLastRefusal = Reason;
}

void TDriveSettings::UdFrequencyWordClick(TUDBtnType Button) {
  P.DDS_FrequencyWord =
      static_cast<uint32_t>(Stepped(F.TbxDDS_FrequencyWord, Button, FrequencyWordStep, FrequencyWordMax));
  // The field shows the stepped value, so a stop at either end of the range is visible.
  F.TbxDDS_FrequencyWord.Text = FormatInteger("%12d", P.DDS_FrequencyWord);
  RecalculateFrequencies();
}

void TDriveSettings::UdDivider_T5Click(TUDBtnType Button) {
  P.Divider_T5 = static_cast<uint16_t>(Stepped(F.TbxDivider_T5, Button, Divider_T5Step, Divider_T5Max));
  F.TbxDivider_T5.Text = FormatInteger("%5d", P.Divider_T5);
  RecalculateFrequencies();
}
