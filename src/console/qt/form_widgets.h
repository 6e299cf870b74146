#pragma once
// The Qt widgets that show the model's controls: one factory per kind of control, and the
// small update routines that bring a widget in line with its model object without firing the
// widget's own signals. They hold no behaviour of their own.

#include <QWidget>
#include <functional>

#include "model/form_controls.h"
#include "model/form_layout.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QPushButton;
class TReadOutField;

// Runs an operator's event through the console (and brings the windows up to date afterwards).
using TEventDispatch = std::function<void(const std::function<void()>&)>;

QColor ToQColor(TColor Color);
QFont ToQFont(const TFontSpec& Font);
// Window background and default font.
void StyleWindow(QWidget& Window, const TWindowLayout& Layout);

// A group box: a coloured panel with its caption in the top-left corner.
QWidget* MakeGroupBox(QWidget* Parent, const char* Caption, const TFontSpec& Font, TColor Color);
QLabel* MakeLabel(QWidget* Parent, const char* Caption, const TFontSpec& Font, TColor Color);
QLineEdit* MakeTextField(QWidget* Parent, const TFontSpec& Font, bool ReadOnly, bool ShowCursor);
// A field the operator only reads (a value measured or derived).
TReadOutField* MakeReadOutField(QWidget* Parent, const TFontSpec& Font, bool ShowCursor, bool ShowEnd);
QPushButton* MakeButton(QWidget* Parent, const char* Caption, const TFontSpec& Font);
QAbstractButton* MakeCheckBox(QWidget* Parent, const char* Caption, const TFontSpec& Font, bool BoxRight);
QAbstractButton* MakeRadioButton(QWidget* Parent, const char* Caption, const TFontSpec& Font);
// Two arrow buttons stacked: up is btNext, down btPrev.
QWidget* MakeUpDown(QWidget* Parent, const std::function<void(TUDBtnType)>& OnClick);
QPlainTextEdit* MakeMemo(QWidget* Parent, const TFontSpec& Font);

// ShowEnd: a text too long for the field shows its end (else its beginning).
void ShowText(QLineEdit& Widget, const TTextField& Field, bool ShowEnd = false);
void ShowText(TReadOutField& Widget, const TTextField& Field);
void ShowLabel(QLabel& Widget, const TLabel& Label, bool OwnColour);
void ShowButton(QPushButton& Widget, const TButton& Button);
void ShowChecked(QAbstractButton& Widget, bool Checked);

// Appends what the memo gained since the widget last showed it (or starts over after a Clear).
class TMemoView {
 public:
  void Show(QPlainTextEdit& Widget, const TMemo& Memo);

 private:
  uint64_t FShownClearCount = 0;
  uint64_t FShownAdded = 0;
};
