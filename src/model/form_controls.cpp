/*
 * Implements radio grouping and the bounded memo: a group holds pointers to its buttons, each
 * button points back to its group, and the memo keeps a capped list of lines.
 */
#include "model/form_controls.h"

#include "model/text_limits.h"

void TRadioGroup::Add(TRadioButton& Button) {
  Button.FGroup = this;
  FButtons.push_back(&Button);
}

TRadioButton* TRadioGroup::CheckedButton() const {
  for (TRadioButton* Button : FButtons)
    if (Button->Checked()) return Button;
  return nullptr;
}

void TRadioButton::SetChecked(bool Value) {
  // Returning early means that setting the current state again runs no handler.
  if (Value == FChecked) return;
  std::vector<TRadioButton*> Unchecked;
  if (Value && FGroup) {
    for (TRadioButton* Other : FGroup->Buttons()) {
      if (Other != this && Other->FChecked) {
        Other->FChecked = false;
        Unchecked.push_back(Other);
      }
    }
  }
  FChecked = Value;
  for (TRadioButton* Other : Unchecked)
    if (Other->OnChange) Other->OnChange();
  if (OnChange) OnChange();
}

void TMemo::Add(std::string_view Line) {
  FLines.push_back(Cut255(Line));
  ++FAddedCount;
  // Erasing the front after the push keeps at most MaxLines lines, always the newest.
  if (FLines.size() > MaxLines) FLines.erase(FLines.begin());
}

void TMemo::Clear() {
  FLines.clear();
  ++FClearCount;
  FAddedCount = 0;
}
