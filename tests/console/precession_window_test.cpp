#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/precession_text.h"

#include "console/console_internals.h"
#include "console/qt/main_window.h"
#include "console/qt/precession_window.h"
#include "console_rig.h"

namespace {

class PrecessionWindowTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override {
    Window = std::make_unique<TMainWindow>(Console, Canvas);
    Start();
    Window->SyncAll();
    Precession = Window->PrecessionWindow();
  }
  template <class TWidget = QWidget>
  TWidget* Widget(QWidget* Parent, const std::string& Name) {
    return Parent->findChild<TWidget*>(QString::fromStdString(Name));
  }
  void Type(QWidget* W, const QString& Text) {
    for (const QChar C : Text) {
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
      QApplication::sendEvent(W, &Press);
    }
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(W, &Enter);
  }
  // Pixels of the plot in one colour.
  int CountColour(const QImage& Image, QRgb Colour) {
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) N += (Image.pixel(X, Y) & 0xFFFFFF) == (Colour & 0xFFFFFF);
    return N;
  }
  std::unique_ptr<TMainWindow> Window;
  TPrecessionWindow* Precession = nullptr;
};

TEST_F(PrecessionWindowTest, TheCheckBoxOpensTheWindowAndItsCloseButtonUnticksIt) {
  ASSERT_NE(Precession, nullptr);
  EXPECT_FALSE(Precession->isVisible());
  EXPECT_EQ(Precession->windowTitle().toStdString(), "Precession");
  auto* Box = Widget<QAbstractButton>(Window.get(), "CbxShowPrecession");
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->text().toStdString(), "Show Precession");
  Box->click();
  EXPECT_TRUE(Precession->isVisible());
  for (int S = 0; S < PrecessionSpanCount; ++S)
    for (int C = 0; C < PrecessionColumnCount; ++C) {
      auto* Field = Widget<QLineEdit>(Precession, "TbxPrecession_" + std::to_string(S) + "_" + std::to_string(C));
      ASSERT_NE(Field, nullptr);
      EXPECT_TRUE(Field->isReadOnly());
      EXPECT_EQ(Field->text().toStdString(), C == ColSwings ? "0" : "----");
    }
  Precession->close();
  EXPECT_FALSE(Console.Form().CbxShowPrecession.Checked());
  EXPECT_FALSE(Box->isChecked());
}

TEST_F(PrecessionWindowTest, EnterInTheLatitudeFieldStoresItAndThePlotShowsTheSwings) {
  Window->Dispatch([this] { Console.Form().CbxShowPrecession.SetChecked(true); });
  auto* Latitude = Widget<QLineEdit>(Precession, "TbxLatitude");
  ASSERT_NE(Latitude, nullptr);
  EXPECT_FALSE(Latitude->isReadOnly());
  Latitude->clear();
  Type(Latitude, "47.5");
  EXPECT_DOUBLE_EQ(Console.Precession().LatitudeDeg(), 47.5);
  EXPECT_EQ(Widget<QLineEdit>(Precession, "TbxFoucault")->text().toStdString(), "-11.089");

  // Three hours of swings turning 1 deg/h faster than expected, with a wobble; a plane swing, whose
  // minor axes scatter about 0 by 0.3 mm as the sensors' noise leaves them.
  double Now = 0;
  TConsoleInternals::Precession(Console).SecondsNow = [&Now] { return Now; };
  Window->Dispatch([this] { TConsoleInternals::Precession(Console).TalkStarted(); });
  TSwingRow Row;
  Row.SemiMajorMm = 230;
  Row.PeriodS = 4;
  uint32_t Seed = 777;
  for (; Now < 3 * 3600; Now += 4) {
    Row.AngleDeg = std::remainder(-12.09 * Now / 3600 + 0.3 * std::sin(Now / 300), 360.0);
    Seed = Seed * 1664525u + 1013904223u;
    Row.SemiMinorMm = (static_cast<double>(Seed >> 8) / (1 << 24) - 0.5) * std::sqrt(12.0) * 0.3;
    Row.Settling = Now < 40;
    TConsoleInternals::Precession(Console).SwingRecorded(Row);
  }
  Window->SyncAll();
  EXPECT_EQ(Widget<QLineEdit>(Precession, "TbxPrecession_3_2")->text().toStdString(), "2690");
  // A whole degree an hour off: marked at a glance.
  EXPECT_EQ(Widget<QLineEdit>(Precession, "TbxVerdict_3")->text().toStdString(), "NOT consistent with the law");
  EXPECT_EQ(Widget<QLineEdit>(Precession, "TbxVerdict_2")->text().toStdString(), "---- filling (12 %)");
  const QImage Plot = Precession->Plot()->grab().toImage();
  EXPECT_GT(CountColour(Plot, qRgb(0, 255, 0)), 300);    // the swings
  EXPECT_GT(CountColour(Plot, qRgb(255, 0, 0)), 100);    // the expected line, dashed
  EXPECT_GT(CountColour(Plot, qRgb(0, 255, 255)), 300);  // the residual

  // The ellipse's group at the bottom of the window: the pendulum's rate per mm of minor axis and
  // the minor axis, in full in its field; the plane turns, so no stall is named.
  QWidget* Group = Widget(Precession, "GbxEllipse");
  ASSERT_NE(Group, nullptr);
  EXPECT_LE(Group->geometry().bottom(), FrmPrecessionWindow().Bounds.Height);
  // The slopes and the minor axis, each in its field and in full: the field's width less its
  // frame and 2 pixels each side of the text.
  const struct {
    const char* Name;
    std::string Text;
    const char* Begins;
  } Fields[] = {{"TbxEllipse", EllipseText(Console.PrecessionFigures()), "own "},
                {"TbxMinorAxis", MinorAxisText(Console.PrecessionFigures()), "minor axis "}};
  for (const auto& F : Fields) {
    SCOPED_TRACE(F.Name);
    auto* Field = Widget<QLineEdit>(Precession, F.Name);
    ASSERT_NE(Field, nullptr);
    EXPECT_TRUE(Field->isReadOnly());
    EXPECT_EQ(Field->text().toStdString(), F.Text);
    EXPECT_TRUE(Field->text().startsWith(F.Begins)) << Field->text().toStdString();
    const int Frame = Field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Field);
    EXPECT_LE(Field->fontMetrics().horizontalAdvance(Field->text()), Field->width() - 2 * Frame - 4)
        << Field->text().toStdString();
  }
  auto* Stall = Widget<QLineEdit>(Precession, "TbxStall");
  ASSERT_NE(Stall, nullptr);
  EXPECT_EQ(Stall->text().toStdString(), "");
}

}  // namespace
