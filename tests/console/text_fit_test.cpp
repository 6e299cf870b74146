// Every control of the three windows, built as the console builds them in the fonts it asks for:
// each caption fits its control, each text field holds the widest text its format can produce,
// and no control overlaps another.

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <map>
#include <string>
#include <vector>

#include "console/qt/form_view.h"
#include "console_rig.h"
#include "model/form_corrections.h"
#include "model/form_large_adc.h"
#include "model/form_main.h"

namespace {

// The widest text each field's format writes for the extreme values of what it shows. Fields
// not listed must hold their initial text.
using TWidest = std::map<std::string, std::string, std::less<>>;

const TWidest MainWidest = {
    // clocks "HH:MM:SS"
    {"TbxCurrentTime", "23:59:59"},
    {"TbxLastCleared", "23:59:59"},
    // counters and lengths of 8 bits, "%3d"; the address; the build date: version + 250000
    {"TbxOutMessageCount", "255"},
    {"TbxOutMessageLength", "255"},
    {"TbxInMessageCount", "255"},
    {"TbxInMessageLength", "255"},
    {"TbxArduinoIP", "255.255.255.255"},
    {"TbxFirmwareBuildDate", "315535"},
    // 16-bit parameters and readings
    {"TbxDrive_Position", "65535"},
    {"TbxDrive_Width", "65535"},
    {"TbxDrive_MaximalCurrent", "65535"},
    {"TbxDrive_MinimalCurrent", "65535"},
    {"TbxTStartLookForCenter_Mag", "65535"},
    {"TbxTStartLookForCenter_Cap", "65535"},
    {"TbxTMissedCenter_Mag", "65535"},
    {"TbxTMissedCenter_Cap", "65535"},
    {"TbxAdcCenter_Mag", "65535"},
    {"TbxAdcCenter_Cap", "65535"},
    {"TbxAMidCenter_Mag", "65535"},
    {"TbxHalfHeightCenter_Cap", "65535"},
    {"TbxAPeakCenter_Mag", "65535"},
    {"TbxAPeakCenter_Cap", "65535"},
    {"TbxABaseCenter_Cap", "65535"},
    {"TbxWidthCenter_Cap", "65535"},
    {"TbxTPassCenter_Mag", "65535"},
    {"TbxTPasscenter_Cap", "65535"},
    {"TbxPeriodTime_ticks", "131070"},  // the sum of two pass times
    {"TbxTStartLookForRim1_Mag", "65535"},
    {"TbxTStartLookForRim2_Mag", "65535"},
    {"TbxTMissedRim1_Mag", "65535"},
    {"TbxTMissedRim2_Mag", "65535"},
    {"TbxAdcRim_Mag", "65535"},
    {"TbxAMidRim_Mag", "65535"},
    {"TbxAPeakRim1_Mag", "65535"},
    {"TbxAPeakRim2_Mag", "65535"},
    {"TbxAPeakRim1Diff_Mag", "-65535"},  // differences of two readings
    {"TbxTPassRim1_Mag", "65535"},
    {"TbxTPassRim2_Mag", "65535"},
    {"TbxTDiffRim1_Mag", "-65535"},
    {"TbxAdcRim_Cap", "65535"},
    {"TbxSetPoint_Amplitude_mm", "65535"},
    {"TbxRimCoilRadius_mm", "65535"},
    {"TbxTargetAmplitudeRim_Mag_ticks", "65535"},
    {"TbxCenterElectrodeRadius_mm", "99.99"},  // "%5.2f"
    {"TbxTargetAmplitudeCenterWidth_Cap_ticks", "65535"},
    {"TbxCalibrateEllipseAxis_mm", "9999.99"},  // "%7.2f"
    // the resonance drive's clock chain
    {"TbxDDS_XtalFrequency", "2147483647"},
    {"TbxDDS_FrequencyWord", "  2147483647"},  // "%12d" after a step
    {"TbxDDS_FrequencyOut", "99999999.9999"},  // below 100 MHz, "%11.4f"
    {"TbxDivider_T5", "65535"},
    {"TbxDivider_T5_Out", "99.9999999999"},  // "%12.10f", as 10.0000110525
    {"TbxDivider_Final", "65535"},
    {"TbxControlFrequency", "99.9999999999"},
    {"TbxControlPeriod", "99.9999999999"},
    // position: normalised -1..1, angles -180..180, axes in mm
    {"TbxNorth", "65535"},
    {"TbxWest", "65535"},
    {"TbxEast", "65535"},
    {"TbxSouth", "65535"},
    {"TbxPosNS", "-1.000"},
    {"TbxFarestNS", "-1.000"},
    {"TbxAutoZeroNS", "-1.00000"},
    {"TbxPosEW", "-1.000"},
    {"TbxFarestEW", "-1.000"},
    {"TbxAutoZeroEW", "-1.00000"},
    {"TbxPMSZeroAverageFactor", "1.00"},
    {"TbxCompassScale", "65535"},
    {"TbxPrecessionAngle", "-180.0"},
    {"TbxEllipseMajorAxis", "1000.0"},
    {"TbxEllipseMinorAxis", "-999.99"},
    {"TbxEllipseRatio_Percent", "-100.00"},
    // climate: signed tenths of 16 bits, humidity of 8 bits
    {"TbxBME_Temperature", "-3276.8"},
    {"TbxBME_Baro", "-3276.8"},
    {"TbxBME_Hygro", "255"},
};

// The large digits: the readings of the 10-bit converters.
const TWidest LargeADCWidest = {
    {"TbxNorth", "1023"}, {"TbxWest", "1023"},       {"TbxEast", "1023"},
    {"TbxSouth", "1023"}, {"TbxCenter_Mag", "1023"}, {"TbxCenter_Cap", "1023"},
};

// Fields whose texts are longer than any field by nature: the hex views show their beginning,
// the log file name its end.
const char* const LongTextFields[] = {"TbxOutMessage", "TbxInMessage", "TbxLogFileName"};

bool IsLongTextField(const std::string& Name) {
  for (const char* F : LongTextFields)
    if (Name == F) return true;
  return false;
}

// The room a line edit's text has: its width less the frame and the edit's own margins.
int TextRoom(const QLineEdit& W) {
  QStyleOptionFrame Option;
  Option.initFrom(&W);
  const int Frame = W.hasFrame() ? W.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, &W) : 0;
  const QMargins M = W.textMargins();
  return W.width() - 2 * Frame - 4 - M.left() - M.right();  // 2 pixels each side of the text
}

int Advance(const QWidget& W, const QString& Text) {
  return W.fontMetrics().horizontalAdvance(Text);
}

// One window built from its layout; what does not fit, one line per control.
template <class TForm>
std::vector<std::string> Misfits(TForm& Form, const std::vector<TControlLayout<TForm>>& Rows,
                                 const TWidest& WidestText = {}) {
  QWidget Window;
  TFormView<TForm> View(Window, Form, Rows, [](const std::function<void()>& Handler) { Handler(); });
  std::vector<std::string> Found;
  const auto Report = [&Found](const char* Name, const std::string& What, int Need, int Have) {
    Found.push_back(std::string(Name) + ": " + What + " needs " + std::to_string(Need) + " px, has " +
                    std::to_string(Have));
  };
  for (const TControlLayout<TForm>& Row : Rows) {
    QWidget* W = Window.findChild<QWidget*>(QString::fromUtf8(Row.Name));
    if (!W) {
      Found.push_back(std::string(Row.Name) + ": no widget");
      continue;
    }
    switch (Row.Kind) {
      case TControlKind::TextField: {
        if (IsLongTextField(Row.Name)) break;
        std::vector<std::string> Texts{Row.Caption};
        if (auto Widest = WidestText.find(Row.Name); Widest != WidestText.end()) Texts.push_back(Widest->second);
        for (const std::string& T : Texts) {
          const QString Text = QString::fromStdString(T);
          // A display field measures with the advances it draws with; an editable one is a line edit.
          if (auto* Display = dynamic_cast<TReadOutField*>(W)) {
            const int Need = Display->TextWidth(Text);
            if (Need > Display->TextArea().width())
              Report(Row.Name, "\"" + T + "\"", Need, Display->TextArea().width());
          } else {
            auto* Edit = static_cast<QLineEdit*>(W);
            const int Need = Advance(*Edit, Text);
            if (Need > TextRoom(*Edit)) Report(Row.Name, "\"" + T + "\"", Need, TextRoom(*Edit));
          }
        }
        break;
      }
      case TControlKind::Label: {
        auto* Label = static_cast<QLabel*>(W);
        if (Label->text().trimmed().isEmpty()) break;  // a lamp: its caption is blanks
        const int Need = Advance(*Label, Label->text());
        if (Need > Label->width()) Report(Row.Name, "caption", Need, Label->width());
        break;
      }
      case TControlKind::CheckBox:
      case TControlKind::RadioButton: {
        const int Need = W->sizeHint().width();
        if (Need > W->width()) Report(Row.Name, "caption", Need, W->width());
        break;
      }
      case TControlKind::Button: {
        auto* Button = static_cast<QPushButton*>(W);
        const int Need = Advance(*Button, Button->text()) + 6;  // the bevel, 3 pixels each side
        if (Need > Button->width()) Report(Row.Name, "caption", Need, Button->width());
        break;
      }
      case TControlKind::GroupBox: {
        // The caption sits in the box's top-left corner and must stay inside it.
        for (QLabel* Caption : W->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
          if (!Caption->objectName().isEmpty()) continue;
          const int Need = Caption->x() + Advance(*Caption, Caption->text());
          if (Need > W->width()) Report(Row.Name, "caption", Need, W->width());
        }
        break;
      }
      case TControlKind::UpDown:
      case TControlKind::Memo:
        break;
    }
  }

  // No two children of one parent overlap (a group box's caption counts as its child), and
  // each lies inside its parent.
  std::vector<QWidget*> Parents{&Window};
  for (const TControlLayout<TForm>& Row : Rows)
    if (Row.Kind == TControlKind::GroupBox) Parents.push_back(Window.findChild<QWidget*>(QString::fromUtf8(Row.Name)));
  for (QWidget* Parent : Parents) {
    std::vector<QWidget*> Children;
    for (QWidget* C : Parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (C->isWindow()) continue;
      if (C->objectName().isEmpty() && !qobject_cast<QLabel*>(C)) continue;  // internal parts
      Children.push_back(C);
    }
    const auto Name = [](QWidget* W) {
      return W->objectName().isEmpty() ? "caption \"" + static_cast<QLabel*>(W)->text().toStdString() + "\""
                                       : W->objectName().toStdString();
    };
    for (size_t A = 0; A < Children.size(); ++A) {
      // A label takes the room its text's glyphs take (drawn at the left, centred in height),
      // not its whole rectangle with the font's leading.
      const auto Rect = [](QWidget* W) {
        auto* L = qobject_cast<QLabel*>(W);
        if (!L || L->text().trimmed().isEmpty()) return W->geometry();
        const QFontMetrics M = L->fontMetrics();
        const QRect Glyphs = M.tightBoundingRect(L->text());
        const int Baseline = L->y() + (L->height() - M.height()) / 2 + M.ascent();
        return QRect(L->x() + Glyphs.left(), Baseline + Glyphs.top(), Glyphs.width(), Glyphs.height());
      };
      if (Parent != &Window && !QRect(QPoint(0, 0), Parent->size()).contains(Rect(Children[A])))
        Found.push_back(Name(Children[A]) + ": outside " + Parent->objectName().toStdString());
      for (size_t B = A + 1; B < Children.size(); ++B)
        if (Rect(Children[A]).intersects(Rect(Children[B])))
          Found.push_back(Name(Children[A]) + " overlaps " + Name(Children[B]));
    }
  }
  return Found;
}

std::string Lines(const std::vector<std::string>& Texts) {
  std::string All;
  for (const std::string& T : Texts) All += T + "\n";
  return All;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
};

TEST_F(TextFit, TheFontsAskedForByNameAreTheOnesUsed) {
  for (const TFontSpec& Font : {FontWindowDefault, FontField, FontMemo}) {
    const QFontInfo Info(ToQFont(Font));
    EXPECT_EQ(Info.family().toStdString(), Font.Family);
  }
  EXPECT_TRUE(QFontInfo(ToQFont(FontMemo)).fixedPitch());
}

TEST_F(TextFit, MainWindow) {
  TFormMain Form;
  const auto Found = Misfits(Form, FrmMainLayout(), MainWidest);
  EXPECT_TRUE(Found.empty()) << Lines(Found);
}

TEST_F(TextFit, LargeADCWindow) {
  TFormLargeADC Form;
  const auto Found = Misfits(Form, FrmLargeADCLayout(), LargeADCWidest);
  EXPECT_TRUE(Found.empty()) << Lines(Found);
  // Its letters stay inside the window.
  QWidget Window;
  Window.resize(FrmLargeADCWindow().Bounds.Width, FrmLargeADCWindow().Bounds.Height);
  TFormView<TFormLargeADC> View(Window, Form, FrmLargeADCLayout(), [](const std::function<void()>& H) { H(); });
  for (QLabel* L : Window.findChildren<QLabel*>())
    EXPECT_LE(L->x() + L->fontMetrics().horizontalAdvance(L->text()), Window.width()) << L->objectName().toStdString();
}

TEST_F(TextFit, CorrectionsWindow) {
  TFormCorrections Form;
  const auto Found = Misfits(Form, FrmCorrectionsLayout());
  EXPECT_TRUE(Found.empty()) << Lines(Found);
}

}  // namespace
