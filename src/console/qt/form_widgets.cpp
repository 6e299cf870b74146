/*
 * Turns the model's colours and font specs into Qt palettes and fonts, and builds one widget for
 * each kind of control. The factories set only the look and the fixed behaviour. The Show routines
 * compare what a widget shows with its model object and write only what differs, so a repeated
 * sync costs little. ShowChecked does this without the widget's signals. TMemoView remembers how
 * many lines and clears it has shown, so each Show appends only what is new.
 */
#include "console/qt/form_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "console/qt/read_out_field.h"

QColor ToQColor(TColor Color) {
  // TColor holds red in bits 16-23, green in 8-15 and blue in 0-7, and higher bits are dropped.
  // For example, 0x204080 gives (0x20, 0x40, 0x80).
  return QColor((Color >> 16) & 0xFF, (Color >> 8) & 0xFF, Color & 0xFF);
}

QFont ToQFont(const TFontSpec& Font) {
  QFont F;
  // A null or empty family keeps Qt's default family, and a size of 0 or less keeps its default
  // size.
  if (Font.Family && *Font.Family) F.setFamily(QString::fromUtf8(Font.Family));
  if (Font.FixedPitch) {
    F.setStyleHint(QFont::TypeWriter);
    F.setFixedPitch(true);
  }
  if (Font.Size > 0) F.setPixelSize(Font.Size);
  F.setBold(Font.Bold);
  return F;
}

namespace {
void SetForeground(QWidget& W, TColor Color) {
  QPalette P = W.palette();
  P.setColor(QPalette::WindowText, ToQColor(Color));
  // All three text roles are set: labels draw with WindowText, buttons with ButtonText, and the
  // text of a check box or field with Text.
  P.setColor(QPalette::ButtonText, ToQColor(Color));
  P.setColor(QPalette::Text, ToQColor(Color));
  W.setPalette(P);
}

// A check box's or radio button's own box stays white with a black mark, whatever the colour
// of its caption, so its state reads at a glance on the dark group boxes.
void SetIndicatorColours(QWidget& W) {
  QPalette P = W.palette();
  P.setColor(QPalette::Base, Qt::white);
  P.setColor(QPalette::Text, Qt::black);
  W.setPalette(P);
}

void SetBackground(QWidget& W, TColor Color) {
  QPalette P = W.palette();
  P.setColor(QPalette::Window, ToQColor(Color));
  W.setPalette(P);
  // Without auto-fill, a child widget does not paint its Window colour, so the background would
  // not show.
  W.setAutoFillBackground(true);
}
}  // namespace

void StyleWindow(QWidget& Window, const TWindowLayout& Layout) {
  SetBackground(Window, Layout.Color);
  Window.setFont(ToQFont(Layout.Font));
  Window.setWindowTitle(QString::fromUtf8(Layout.Caption));
}

QWidget* MakeGroupBox(QWidget* Parent, const char* Caption, const TFontSpec& Font, TColor Color) {
  auto* Box = new QFrame(Parent);
  Box->setFrameShape(QFrame::Box);
  Box->setLineWidth(1);
  SetBackground(*Box, Color);
  auto* Title = new QLabel(QString::fromUtf8(Caption), Box);
  Title->setFont(ToQFont(Font));
  SetForeground(*Title, Font.Color);
  // The caption sits on the frame's top edge, 8 pixels in, and its size follows its text.
  Title->move(8, 0);
  Title->adjustSize();
  return Box;
}

QLabel* MakeLabel(QWidget* Parent, const char* Caption, const TFontSpec& Font, TColor Color) {
  auto* Label = new QLabel(QString::fromUtf8(Caption), Parent);
  Label->setFont(ToQFont(Font));
  SetForeground(*Label, Font.Color);
  // With clParentColor no background is set, and the label shows its parent's colour through.
  if (Color != clParentColor) SetBackground(*Label, Color);
  return Label;
}

QLineEdit* MakeTextField(QWidget* Parent, const TFontSpec& Font, bool ReadOnly, bool ShowCursor) {
  auto* Field = new QLineEdit(Parent);
  Field->setFont(ToQFont(Font));
  Field->setReadOnly(ReadOnly);
  Field->setTextMargins(0, 0, 0, 0);
  if (!ShowCursor) Field->setCursor(Qt::BlankCursor);
  return Field;
}

TReadOutField* MakeReadOutField(QWidget* Parent, const TFontSpec& Font, bool ShowCursor, bool ShowEnd) {
  auto* Field = new TReadOutField(Parent);
  Field->setFont(ToQFont(Font));
  Field->SetShowsEnd(ShowEnd);
  if (!ShowCursor) Field->setCursor(Qt::BlankCursor);
  return Field;
}

QPushButton* MakeButton(QWidget* Parent, const char* Caption, const TFontSpec& Font) {
  auto* Button = new QPushButton(QString::fromUtf8(Caption), Parent);
  Button->setFont(ToQFont(Font));
  SetForeground(*Button, Font.Color);
  return Button;
}

QAbstractButton* MakeCheckBox(QWidget* Parent, const char* Caption, const TFontSpec& Font, bool BoxRight) {
  auto* Box = new QCheckBox(QString::fromUtf8(Caption), Parent);
  Box->setFont(ToQFont(Font));
  SetForeground(*Box, Font.Color);
  SetIndicatorColours(*Box);
  // Right-to-left layout puts the box on the right of its caption.
  if (BoxRight) Box->setLayoutDirection(Qt::RightToLeft);
  return Box;
}

QAbstractButton* MakeRadioButton(QWidget* Parent, const char* Caption, const TFontSpec& Font) {
  auto* Radio = new QRadioButton(QString::fromUtf8(Caption), Parent);
  Radio->setFont(ToQFont(Font));
  SetForeground(*Radio, Font.Color);
  SetIndicatorColours(*Radio);
  Radio->setAutoExclusive(false);  // the model keeps its groups exclusive
  return Radio;
}

QWidget* MakeUpDown(QWidget* Parent, const std::function<void(TUDBtnType)>& OnClick) {
  auto* Box = new QWidget(Parent);
  auto* Layout = new QVBoxLayout(Box);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto* Up = new QToolButton(Box);
  auto* Down = new QToolButton(Box);
  Up->setArrowType(Qt::UpArrow);
  Down->setArrowType(Qt::DownArrow);
  Up->setObjectName("Up");
  Down->setObjectName("Down");
  for (QToolButton* B : {Up, Down}) {
    // Both arrows expand, so they split the height the row gives the box.
    B->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Layout->addWidget(B);
  }
  QObject::connect(Up, &QToolButton::clicked, Box, [OnClick] { OnClick(TUDBtnType::btNext); });
  QObject::connect(Down, &QToolButton::clicked, Box, [OnClick] { OnClick(TUDBtnType::btPrev); });
  return Box;
}

QPlainTextEdit* MakeMemo(QWidget* Parent, const TFontSpec& Font) {
  auto* Memo = new QPlainTextEdit(Parent);
  Memo->setFont(ToQFont(Font));
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Qt drops the oldest blocks beyond this count, so the widget never holds more than
  // TMemo::MaxLines lines.
  Memo->setMaximumBlockCount(static_cast<int>(TMemo::MaxLines));
  return Memo;
}

void ShowText(QLineEdit& Widget, const TTextField& Field, bool ShowEnd) {
  const QString Text = QString::fromUtf8(Field.Text.data(), static_cast<qsizetype>(Field.Text.size()));
  // An operator typing into an editable field keeps what he types; a display field always shows
  // the newest value, focused or not.
  if (Widget.text() != Text && (Field.ReadOnly || !Widget.hasFocus())) {
    Widget.setText(Text);
    // A text too long for its field shows its beginning, so a sign or a leading digit is never
    // hidden; a file name shows its end, where the name is.
    Widget.setCursorPosition(ShowEnd ? static_cast<int>(Text.size()) : 0);
  }
  if (Widget.isReadOnly() != Field.ReadOnly) Widget.setReadOnly(Field.ReadOnly);
}

void ShowText(TReadOutField& Widget, const TTextField& Field) {
  Widget.setText(QString::fromUtf8(Field.Text.data(), static_cast<qsizetype>(Field.Text.size())));
}

void ShowLabel(QLabel& Widget, const TLabel& Label, bool OwnColour) {
  const QString Caption = QString::fromUtf8(Label.Caption.data(), static_cast<qsizetype>(Label.Caption.size()));
  // Text and colour are each set only when they differ, so a sync that changes nothing neither
  // repaints nor resets the widget.
  if (Widget.text() != Caption) Widget.setText(Caption);
  // Only a label with a colour of its own gets a background; one that uses its parent's colour
  // stays transparent.
  if (OwnColour && Widget.palette().color(QPalette::Window) != ToQColor(Label.Color))
    SetBackground(Widget, Label.Color);
}

void ShowButton(QPushButton& Widget, const TButton& Button) {
  const QString Caption = QString::fromUtf8(Button.Caption.data(), static_cast<qsizetype>(Button.Caption.size()));
  if (Widget.text() != Caption) Widget.setText(Caption);
  if (Widget.palette().color(QPalette::ButtonText) != ToQColor(Button.FontColor))
    SetForeground(Widget, Button.FontColor);
}

void ShowChecked(QAbstractButton& Widget, bool Checked) {
  if (Widget.isChecked() == Checked) return;
  // The blocker keeps the toggled signal from this change in code from reaching any handler.
  const QSignalBlocker Quiet(&Widget);
  Widget.setChecked(Checked);
}

void TMemoView::Show(QPlainTextEdit& Widget, const TMemo& Memo) {
  // The model signals a clear by changing its count. The widget is then emptied, and counting of
  // shown lines starts again at 0.
  if (Memo.ClearCount() != FShownClearCount) {
    Widget.clear();
    FShownClearCount = Memo.ClearCount();
    FShownAdded = 0;
  }
  if (Memo.AddedCount() == FShownAdded) return;
  const auto& Lines = Memo.Lines();
  const uint64_t New = Memo.AddedCount() - FShownAdded;
  const size_t First = New >= Lines.size() ? 0 : Lines.size() - static_cast<size_t>(New);
  // Every line is a block of its own, an empty one included: appending to a document that holds
  // only empty text would fill its first block instead, and the memo's empty first line would
  // vanish under the first message.
  QTextCursor Cursor(Widget.document());
  Cursor.movePosition(QTextCursor::End);
  for (size_t K = First; K < Lines.size(); ++K) {
    // A block is opened before every line except the first line after a start or a clear, which
    // fills the block the empty document already has.
    if (FShownAdded > 0 || K > First) Cursor.insertBlock();
    Cursor.insertText(QString::fromUtf8(Lines[K].data(), static_cast<qsizetype>(Lines[K].size())));
  }
  FShownAdded = Memo.AddedCount();
  // After each append the view scrolls to the bottom, so the newest line is in view.
  Widget.verticalScrollBar()->setValue(Widget.verticalScrollBar()->maximum());
}
