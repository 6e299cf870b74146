#pragma once
// The window's controls as plain objects: the units read and write them by name, the Qt layer
// shows them, and the tests drive them without a screen.
//
// Setting a check box or radio button from code runs its change handler at once, nested, and
// only when its state really changes; checking a radio button unchecks the others of its group.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// 24-bit RGB colours (0xRRGGBB).
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clAqua = 0x00FFFF;
inline constexpr TColor clFuchsia = 0xFF00FF;

class TTextField {
 public:
  std::string Text;
  bool ReadOnly = false;
};

class TLabel {
 public:
  std::string Caption;
  TColor Color = clWhite;
};

class TButton {
 public:
  std::string Caption;
  TColor FontColor = clBlack;
  std::function<void()> OnClick;
  void Click() {
    if (OnClick) OnClick();
  }
};

class TCheckBox {
 public:
  std::function<void()> OnChange;
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    if (OnChange) OnChange();
  }

 private:
  bool FChecked = false;
};

class TRadioButton;

// The radio buttons of one group box (or the memo's five): at most one is checked.
class TRadioGroup {
 public:
  void Add(TRadioButton& Button);
  const std::vector<TRadioButton*>& Buttons() const { return FButtons; }
  TRadioButton* CheckedButton() const;

 private:
  std::vector<TRadioButton*> FButtons;
};

class TRadioButton {
 public:
  std::function<void()> OnChange;
  bool Checked() const { return FChecked; }
  // Checking unchecks the group's other buttons; every button whose state changed runs its
  // handler, the unchecked ones first, after all states are set.
  void SetChecked(bool Value);

 private:
  friend class TRadioGroup;
  bool FChecked = false;
  TRadioGroup* FGroup = nullptr;
};

enum class TUDBtnType { btNext, btPrev };

class TUpDown {
 public:
  std::function<void(TUDBtnType)> OnClick;
  void Click(TUDBtnType Button) {
    if (OnClick) OnClick(Button);
  }
};

// The message memo: lines in arrival order, only appended to, emptied by the operator. It keeps
// the newest MaxLines lines, so months of pass lines cannot exhaust memory.
class TMemo {
 public:
  static constexpr size_t MaxLines = 10000;

  // Appends one line (cut at 255 characters) as the new last line.
  void Add(std::string_view Line);
  void Clear();
  const std::vector<std::string>& Lines() const { return FLines; }
  // Grows with every Clear, so a view can tell a cleared memo from a longer one.
  uint64_t ClearCount() const { return FClearCount; }
  // Lines ever added since the last Clear, dropped ones included: a view that has shown N of
  // them appends the last AddedCount() - N lines.
  uint64_t AddedCount() const { return FAddedCount; }

 private:
  std::vector<std::string> FLines;
  uint64_t FClearCount = 0;
  uint64_t FAddedCount = 0;
};

class TTimer {
 public:
  int Interval = 0;  // ms
  std::function<void()> OnTimer;
  void Tick() {
    if (OnTimer) OnTimer();
  }
};
