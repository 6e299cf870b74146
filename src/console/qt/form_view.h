#pragma once
// Builds the widgets of one window from its layout rows and binds each to the model object the
// row names: the operator's edits, clicks and ticks go into the model through the dispatch, and
// Sync() shows every model change. Every widget carries its row's name as its object name.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/qt/form_widgets.h"
#include "console/qt/read_out_field.h"
#include "model/form_layout.h"

// A caption and its colour as a label or a button last showed them.
struct TShownCaption {
  std::string Caption;
  TColor Color;
  bool Same(const std::string& NowCaption, TColor NowColor) const { return Caption == NowCaption && Color == NowColor; }
};

template <class TForm>
class TFormView {
 public:
  TFormView(QWidget& Window, TForm& Form, const std::vector<TControlLayout<TForm>>& Rows, TEventDispatch Dispatch)
      : FForm(Form), FDispatch(std::move(Dispatch)) {
    std::map<std::string, QWidget*, std::less<>> Parents;
    std::multimap<int, QWidget*> TabOrder;
    for (const TControlLayout<TForm>& Row : Rows) {
      auto Found = Parents.find(std::string_view(Row.Parent));
      QWidget* Parent = Found == Parents.end() ? &Window : Found->second;
      QWidget* W = Make(Parent, Row);
      W->setObjectName(QString::fromUtf8(Row.Name));
      if (Row.Hint && *Row.Hint) W->setToolTip(QString::fromUtf8(Row.Hint));
      if (Row.Bounds.Width > 0 && Row.Bounds.Height > 0)
        W->setGeometry(Row.Bounds.Left, Row.Bounds.Top, Row.Bounds.Width, Row.Bounds.Height);
      else {
        W->adjustSize();
        W->move(Row.Bounds.Left, Row.Bounds.Top);
      }
      // A display field keeps its own: no tab stop, but a click gives it the focus Ctrl+C needs.
      if (!Row.TabStop && !qobject_cast<TReadOutField*>(W)) W->setFocusPolicy(Qt::NoFocus);
      if (Row.Kind == TControlKind::GroupBox) Parents[Row.Name] = W;
      if (Row.TabOrder >= 0) TabOrder.emplace(Row.TabOrder, W);
    }
    for (auto K = TabOrder.begin(); K != TabOrder.end() && std::next(K) != TabOrder.end(); ++K)
      QWidget::setTabOrder(K->second, std::next(K)->second);
    Sync();
  }

  // Brings every widget in line with its model object.
  void Sync() {
    for (const auto& Show : FShows) Show();
  }

 private:
  QWidget* Make(QWidget* Parent, const TControlLayout<TForm>& Row) {
    TForm& F = FForm;
    switch (Row.Kind) {
      case TControlKind::GroupBox:
        return MakeGroupBox(Parent, Row.Caption, Row.Font, Row.Color);
      case TControlKind::Label: {
        QLabel* W = MakeLabel(Parent, Row.Caption, Row.Font, Row.Color);
        if (auto Ref = std::get_if<TLabel TForm::*>(&Row.Ref)) {
          TLabel& L = F.**Ref;
          const bool OwnColour = Row.Color != clParentColor;
          FShows.push_back([W, &L, OwnColour, Shown = std::optional<TShownCaption>()]() mutable {
            if (Shown && Shown->Same(L.Caption, L.Color)) return;
            Shown = TShownCaption{L.Caption, L.Color};
            ShowLabel(*W, L, OwnColour);
          });
        }
        return W;
      }
      case TControlKind::TextField: {
        if (Row.ReadOnly) {
          // A value to be read: the light field, repainted only when its text changes.
          TReadOutField* W = MakeReadOutField(Parent, Row.Font, Row.ShowCursor, Row.ShowEnd);
          if (auto Ref = std::get_if<TTextField TForm::*>(&Row.Ref)) {
            TTextField& T = F.**Ref;
            // The text last shown: a field whose value did not change is not touched.
            FShows.push_back([W, &T, Shown = std::string()]() mutable {
              if (T.Text == Shown) return;
              Shown = T.Text;
              ShowText(*W, T);
            });
          }
          return W;
        }
        QLineEdit* W = MakeTextField(Parent, Row.Font, Row.ReadOnly, Row.ShowCursor);
        if (auto Ref = std::get_if<TTextField TForm::*>(&Row.Ref)) {
          TTextField& T = F.**Ref;
          // An edit is plain data: the text is what "Change Parms" and the others read later.
          QObject::connect(W, &QLineEdit::textEdited, W, [&T](const QString& Text) { T.Text = Text.toStdString(); });
          QObject::connect(W, &QLineEdit::editingFinished, W, [this] { Sync(); });
          // The model's text once the field showed it: until it changes, there is nothing to do.
          // While the operator's typing keeps a newer value out, the field is looked at again.
          FShows.push_back([W, &T, ShowEnd = Row.ShowEnd, Shown = std::optional<std::string>()]() mutable {
            if (Shown == T.Text) return;
            ShowText(*W, T, ShowEnd);
            Shown.reset();
            if (W->text() == QString::fromStdString(T.Text)) Shown = T.Text;
          });
        }
        return W;
      }
      case TControlKind::Button: {
        QPushButton* W = MakeButton(Parent, Row.Caption, Row.Font);
        if (auto Ref = std::get_if<TButton TForm::*>(&Row.Ref)) {
          TButton& B = F.**Ref;
          QObject::connect(W, &QPushButton::clicked, W, [this, &B] { FDispatch([&B] { B.Click(); }); });
          FShows.push_back([W, &B, Shown = std::optional<TShownCaption>()]() mutable {
            if (Shown && Shown->Same(B.Caption, B.FontColor)) return;
            Shown = TShownCaption{B.Caption, B.FontColor};
            ShowButton(*W, B);
          });
        }
        return W;
      }
      case TControlKind::CheckBox: {
        QAbstractButton* W = MakeCheckBox(Parent, Row.Caption, Row.Font, Row.BoxRight);
        if (auto Ref = std::get_if<TCheckBox TForm::*>(&Row.Ref)) {
          TCheckBox& C = F.**Ref;
          QObject::connect(W, &QAbstractButton::clicked, W,
                           [this, &C](bool Checked) { FDispatch([&C, Checked] { C.SetChecked(Checked); }); });
          FShows.push_back([W, &C] { ShowChecked(*W, C.Checked()); });
        }
        return W;
      }
      case TControlKind::RadioButton: {
        QAbstractButton* W = MakeRadioButton(Parent, Row.Caption, Row.Font);
        if (auto Ref = std::get_if<TRadioButton TForm::*>(&Row.Ref)) {
          TRadioButton& R = F.**Ref;
          QObject::connect(W, &QAbstractButton::clicked, W, [this, &R] { FDispatch([&R] { R.SetChecked(true); }); });
          FShows.push_back([W, &R] { ShowChecked(*W, R.Checked()); });
        }
        return W;
      }
      case TControlKind::UpDown: {
        TUpDown* U = nullptr;
        if (auto Ref = std::get_if<TUpDown TForm::*>(&Row.Ref)) U = &(F.**Ref);
        return MakeUpDown(Parent, [this, U](TUDBtnType B) {
          if (U) FDispatch([U, B] { U->Click(B); });
        });
      }
      case TControlKind::Memo: {
        QPlainTextEdit* W = MakeMemo(Parent, Row.Font);
        if (auto Ref = std::get_if<TMemo TForm::*>(&Row.Ref)) {
          TMemo& M = F.**Ref;
          auto View = std::make_shared<TMemoView>();
          FShows.push_back([W, &M, View] { View->Show(*W, M); });
        }
        return W;
      }
    }
    return new QWidget(Parent);
  }

  TForm& FForm;
  TEventDispatch FDispatch;
  std::vector<std::function<void()>> FShows;
};
