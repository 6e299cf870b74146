/*
 * Builds the main window's model from its layout and timer tables, and looks up radio groups by
 * parent name.
 */
#include "model/form_main.h"

TFormMain::TFormMain() {
  ApplyLayout(*this, FrmMainLayout(), FRadioGroups);
  for (const TTimerLayout<TFormMain>& Timer : FrmMainTimers()) (this->*Timer.Ref).Interval = Timer.Interval;
}

const TRadioGroup& TFormMain::RadioGroup(std::string_view Parent) const {
  static const TRadioGroup None;
  const auto Found = FRadioGroups.find(Parent);
  return Found == FRadioGroups.end() ? None : Found->second;
}
