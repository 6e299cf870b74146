#pragma once
// The look and place of a window's controls as data: one row per control (group boxes and plain
// labels included), in creation order, each group box before its children. The form model builds
// its initial state from these rows, and the Qt layer builds one widget per row and binds it to the
// model object the row names.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "model/form_controls.h"

// Colours of the window and its groups.
inline constexpr TColor clSkyBlue = 0xA6CAF0;
inline constexpr TColor clDarkGreen = 0x004000;
inline constexpr TColor clBrown = 0x804000;
// Not a colour: the control shows its parent's background.
inline constexpr TColor clParentColor = 0xFF000000;

struct TFontSpec {
  const char* Family = "";  // "" is the platform's default family
  int Size = 0;             // pixels; 0 is the platform's default size
  bool Bold = false;
  TColor Color = clBlack;
  bool FixedPitch = false;
};

// The windows are drawn for Arial's metrics. The fonts are asked for by name, so the layout does
// not depend on what the machine substitutes for "Arial" or "Sans": Liberation Sans has Arial's
// metrics, Liberation Mono is a true fixed pitch.
inline constexpr const char* FamilySans = "Liberation Sans";
inline constexpr const char* FamilyMono = "Liberation Mono";

inline constexpr TFontSpec FontWindowDefault{FamilySans, 13, false, clBlack};
inline constexpr TFontSpec FontGroupCaption{FamilySans, 16, true, clWhite};
inline constexpr TFontSpec FontInGroup{FamilySans, 11, false, clWhite};  // labels and check boxes
inline constexpr TFontSpec FontRadioInGroup{FamilySans, 11, true, clWhite};
inline constexpr TFontSpec FontField{FamilySans, 11, false, clBlack};  // text fields and most buttons
inline constexpr TFontSpec FontClock{FamilySans, 24, true, clBlack};
inline constexpr TFontSpec FontArialButton{FamilySans, 13, false, clBlack};
inline constexpr TFontSpec FontMemo{FamilyMono, 13, false, clBlack, true};

// A label whose bounds have no size is sized to its caption.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

enum class TControlKind { GroupBox, Label, TextField, Button, CheckBox, RadioButton, UpDown, Memo };

// The model object a row shows; group boxes and plain labels have none.
template <class TForm>
using TControlRef = std::variant<std::monostate, TLabel TForm::*, TTextField TForm::*, TButton TForm::*,
                                 TCheckBox TForm::*, TRadioButton TForm::*, TUpDown TForm::*, TMemo TForm::*>;

template <class TForm>
struct TControlLayout {
  TControlKind Kind = TControlKind::Label;
  const char* Name = "";
  TControlRef<TForm> Ref{};
  const char* Parent = "";   // the group box, or "" for the window itself
  TBounds Bounds{};          // in the parent's client area
  const char* Caption = "";  // caption, or the initial text of a text field
  const char* Hint = "";     // tooltip; "" shows none
  TFontSpec Font = FontInGroup;
  TColor Color = clParentColor;  // background
  bool ReadOnly = false;
  bool Checked = false;
  bool BoxRight = false;  // a check box whose box sits right of its caption
  int TabOrder = -1;      // -1: the platform's order
  bool TabStop = true;
  bool ShowCursor = true;  // false: no mouse cursor over the control
  bool ShowEnd = false;    // a text field that shows the end of a text too long for it

  // Row builders, so the tables read one control per line.
  constexpr TControlLayout In(const char* P) const { return With(&TControlLayout::Parent, P); }
  constexpr TControlLayout At(int L, int T, int W, int H) const {
    return With(&TControlLayout::Bounds, TBounds{L, T, W, H});
  }
  constexpr TControlLayout Text(const char* C) const { return With(&TControlLayout::Caption, C); }
  constexpr TControlLayout Tip(const char* H) const { return With(&TControlLayout::Hint, H); }
  constexpr TControlLayout Look(TFontSpec F) const { return With(&TControlLayout::Font, F); }
  constexpr TControlLayout Back(TColor C) const { return With(&TControlLayout::Color, C); }
  constexpr TControlLayout ReadOnlyField() const { return With(&TControlLayout::ReadOnly, true); }
  constexpr TControlLayout Ticked() const { return With(&TControlLayout::Checked, true); }
  constexpr TControlLayout CaptionLeft() const { return With(&TControlLayout::BoxRight, true); }
  constexpr TControlLayout Tab(int Order) const { return With(&TControlLayout::TabOrder, Order); }
  constexpr TControlLayout NoTabStop() const { return With(&TControlLayout::TabStop, false); }
  constexpr TControlLayout NoCursor() const { return With(&TControlLayout::ShowCursor, false); }
  constexpr TControlLayout ShowsEnd() const { return With(&TControlLayout::ShowEnd, true); }

 private:
  template <class TMember, class TValue>
  constexpr TControlLayout With(TMember TControlLayout::*Member, TValue Value) const {
    TControlLayout Copy = *this;
    Copy.*Member = Value;
    return Copy;
  }
};

// Row starters with each kind's usual look.
template <class TForm>
struct TLayoutRows {
  using TRow = TControlLayout<TForm>;
  static constexpr TRow GroupBox(const char* Name, const char* Caption, TColor Color) {
    TRow R{.Kind = TControlKind::GroupBox, .Name = Name};
    return R.Text(Caption).Look(FontGroupCaption).Back(Color);
  }
  static constexpr TRow Label(const char* Name, const char* Caption) {
    return TRow{.Kind = TControlKind::Label, .Name = Name, .Caption = Caption};
  }
  static constexpr TRow Label(const char* Name, TLabel TForm::*Ref) {
    return TRow{.Kind = TControlKind::Label, .Name = Name, .Ref = Ref};
  }
  // A 10 x 10 lamp: lime while inactive, red while its condition holds.
  static constexpr TRow Indicator(const char* Name, TLabel TForm::*Ref) {
    return TRow{.Kind = TControlKind::Label, .Name = Name, .Ref = Ref, .Color = clLime};
  }
  static constexpr TRow Field(const char* Name, TTextField TForm::*Ref) {
    return TRow{.Kind = TControlKind::TextField, .Name = Name, .Ref = Ref, .Font = FontField, .Color = clWhite};
  }
  static constexpr TRow Button(const char* Name, TButton TForm::*Ref) {
    return TRow{.Kind = TControlKind::Button, .Name = Name, .Ref = Ref, .Font = FontField};
  }
  static constexpr TRow CheckBox(const char* Name, TCheckBox TForm::*Ref) {
    return TRow{.Kind = TControlKind::CheckBox, .Name = Name, .Ref = Ref};
  }
  static constexpr TRow Radio(const char* Name, TRadioButton TForm::*Ref) {
    return TRow{.Kind = TControlKind::RadioButton, .Name = Name, .Ref = Ref, .Font = FontRadioInGroup};
  }
  static constexpr TRow UpDown(const char* Name, TUpDown TForm::*Ref) {
    return TRow{.Kind = TControlKind::UpDown, .Name = Name, .Ref = Ref};
  }
  static constexpr TRow Memo(const char* Name, TMemo TForm::*Ref) {
    return TRow{.Kind = TControlKind::Memo, .Name = Name, .Ref = Ref, .Font = FontMemo, .Color = clWhite};
  }
};

// The window itself.
struct TWindowLayout {
  const char* ClassName = "";
  const char* Name = "";
  const char* Caption = "";
  TBounds Bounds{};  // screen position and client size
  TColor Color = clSkyBlue;
  int BorderWidth = 0;
  TFontSpec Font = FontWindowDefault;
  const char* FocusControl = "";  // the control with the focus when the window opens
};

template <class TForm>
struct TTimerLayout {
  const char* Name = "";
  TTimer TForm::*Ref = nullptr;
  int Interval = 0;  // ms
};

// Sets each row's model object to its initial state: texts, read-only flags, label captions and
// colours, button captions, check states. Radio buttons join the group of their parent, one group
// per parent (the window's own radio buttons form the group ""). No handler is attached yet, so
// nothing runs.
template <class TForm>
void ApplyLayout(TForm& Form, const std::vector<TControlLayout<TForm>>& Rows,
                 std::map<std::string, TRadioGroup, std::less<>>& Groups) {
  for (const TControlLayout<TForm>& Row : Rows) {
    std::visit(
        [&](auto Ref) {
          using TRef = decltype(Ref);
          if constexpr (std::is_same_v<TRef, TTextField TForm::*>) {
            (Form.*Ref).Text = Row.Caption;
            (Form.*Ref).ReadOnly = Row.ReadOnly;
          } else if constexpr (std::is_same_v<TRef, TLabel TForm::*>) {
            (Form.*Ref).Caption = Row.Caption;
            if (Row.Color != clParentColor) (Form.*Ref).Color = Row.Color;
          } else if constexpr (std::is_same_v<TRef, TButton TForm::*>) {
            (Form.*Ref).Caption = Row.Caption;
            (Form.*Ref).FontColor = Row.Font.Color;
          } else if constexpr (std::is_same_v<TRef, TCheckBox TForm::*>) {
            (Form.*Ref).SetChecked(Row.Checked);
          } else if constexpr (std::is_same_v<TRef, TRadioButton TForm::*>) {
            auto Group = Groups.try_emplace(Row.Parent).first;
            Group->second.Add(Form.*Ref);
            (Form.*Ref).SetChecked(Row.Checked);
          } else if constexpr (std::is_same_v<TRef, TMemo TForm::*>) {
            (Form.*Ref).Add(Row.Caption);
          }
        },
        Row.Ref);
  }
}

// The row of the control called Name, or nullptr.
template <class TForm>
const TControlLayout<TForm>* FindRow(const std::vector<TControlLayout<TForm>>& Rows, std::string_view Name) {
  for (const TControlLayout<TForm>& Row : Rows)
    if (Name == Row.Name) return &Row;
  return nullptr;
}

// The model object of kind TControl called Name, or nullptr.
template <class TControl, class TForm>
TControl* FindControl(TForm& Form, const std::vector<TControlLayout<TForm>>& Rows, std::string_view Name) {
  const TControlLayout<TForm>* Row = FindRow(Rows, Name);
  if (!Row) return nullptr;
  if (auto Ref = std::get_if<TControl TForm::*>(&Row->Ref)) return &(Form.**Ref);
  return nullptr;
}
