#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <string>

#include "console/qt/main_window.h"
#include "console/qt/read_out_field.h"
#include "console/qt/window_placement.h"
#include "console_rig.h"

namespace {

class WindowTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override {
    Window = std::make_unique<TMainWindow>(Console, Canvas);
    Start();
    Window->SyncAll();
  }
  template <class TWidget = QWidget>
  TWidget* Widget(QWidget* Parent, const char* Name) {
    return Parent->findChild<TWidget*>(QString::fromUtf8(Name));
  }
  std::unique_ptr<TMainWindow> Window;
};

TEST_F(WindowTest, EveryControlOfTheLayoutHasItsWidget) {
  EXPECT_EQ(Window->width(), 1278);
  EXPECT_EQ(Window->height(), 710);
  EXPECT_EQ(Window->windowTitle().toStdString(), "Precessa v 2025-11-02");
  for (const auto& Row : FrmMainLayout()) {
    QWidget* W = Widget(Window.get(), Row.Name);
    ASSERT_NE(W, nullptr) << Row.Name;
    EXPECT_EQ(W->toolTip().toStdString(), Row.Hint) << Row.Name;
    if (Row.Bounds.Width > 0 && Row.Bounds.Height > 0) {
      EXPECT_EQ(W->geometry(), QRect(Row.Bounds.Left, Row.Bounds.Top, Row.Bounds.Width, Row.Bounds.Height)) << Row.Name;
    }
  }
  for (const auto& Row : FrmLargeADCLayout())
    EXPECT_NE(Widget(Window->LargeADCWindow(), Row.Name), nullptr) << Row.Name;
  for (const auto& Row : FrmCorrectionsLayout())
    EXPECT_NE(Widget(Window->CorrectionsWindow(), Row.Name), nullptr) << Row.Name;
}

TEST_F(WindowTest, WidgetsShowTheModelAndFeedItBack) {
  auto* Position = Widget<QLineEdit>(Window.get(), "TbxDrive_Position");
  ASSERT_NE(Position, nullptr);
  EXPECT_EQ(Position->text().toStdString(), "  650");
  auto* Lamp = Widget<QLabel>(Window.get(), "LblStatusGeneralError");
  EXPECT_EQ(Lamp->palette().color(QPalette::Window), QColor(0, 255, 0));

  // A click on a check box runs its handler through the model.
  auto* ForceMax = Widget<QAbstractButton>(Window.get(), "CbxForceMaximumDriveCurrent");
  auto* ForceMin = Widget<QAbstractButton>(Window.get(), "CbxForceMinimumDriveCurrent");
  ForceMax->click();
  EXPECT_TRUE(Console.Parameters().ForceMaximalDriveCurrent);
  ForceMin->click();
  EXPECT_TRUE(Console.Parameters().ForceMinimalDriveCurrent);
  EXPECT_FALSE(Console.Parameters().ForceMaximalDriveCurrent);
  EXPECT_FALSE(ForceMax->isChecked());

  // Radio buttons stay exclusive through the model.
  Widget<QAbstractButton>(Window.get(), "RBSyncCenter_Cap")->click();
  EXPECT_EQ(Console.Parameters().Drive_SyncMode, Drive_SyncByCenter_Cap);
  EXPECT_FALSE(Widget<QAbstractButton>(Window.get(), "RBSyncCharron")->isChecked());
  Widget<QAbstractButton>(Window.get(), "RBSyncCenter_Cap")->click();  // clicking it again keeps it
  EXPECT_TRUE(Widget<QAbstractButton>(Window.get(), "RBSyncCenter_Cap")->isChecked());

  // An edit is the field's text; "Change Parms" takes it.
  Position->setText("700");
  emit Position->textEdited("700");
  Widget<QAbstractButton>(Window.get(), "ButtChangeParameters")->click();
  EXPECT_EQ(Console.Parameters().Drive_Position, 700);

  // The spinner steps the divider.
  QWidget* Spinner = Widget(Window.get(), "UdDivider_T5");
  Spinner->findChild<QToolButton*>("Up")->click();
  EXPECT_EQ(Console.Parameters().Divider_T5, 46501);

  // The memo shows its lines and starts over after "Clear Memo".
  auto* Memo = Widget<QPlainTextEdit>(Window.get(), "Memo");
  EXPECT_TRUE(Memo->toPlainText().contains("Setting Defaults"));
  Widget<QAbstractButton>(Window.get(), "ButtClearMemo")->click();
  Console.Form().MemoAdd("after");
  Window->SyncAll();
  EXPECT_EQ(Memo->toPlainText().toStdString(), "after");
}

TEST_F(WindowTest, AFocusedDisplayFieldStillShowsNewValues) {
  auto* Clock = Widget<TReadOutField>(Window.get(), "TbxCurrentTime");
  ASSERT_NE(Clock, nullptr);
  Clock->setFocus();
  Console.Form().TbxCurrentTime.Text = "15:00:00";
  Window->SyncAll();
  EXPECT_EQ(Clock->text().toStdString(), "15:00:00");
  // An editable field keeps what the operator is typing until he leaves it, and then shows
  // what the model holds, though the model did not change again.
  Window->show();
  Window->activateWindow();
  auto* Comment = Widget<QLineEdit>(Window.get(), "TbxComment");
  Comment->setFocus();
  QCoreApplication::processEvents();
  Console.Form().TbxComment.Text = "from the model";
  if (!Comment->hasFocus()) GTEST_SKIP() << "this platform gives the field no focus";
  Window->SyncAll();
  EXPECT_EQ(Comment->text().toStdString(), "Comment");
  Comment->clearFocus();
  QCoreApplication::processEvents();
  Window->SyncAll();
  EXPECT_EQ(Comment->text().toStdString(), "from the model");
}

TEST_F(WindowTest, ADisplayFieldCopiesItsText) {
  auto* Clock = Widget<TReadOutField>(Window.get(), "TbxCurrentTime");
  ASSERT_NE(Clock, nullptr);
  Console.Form().TbxCurrentTime.Text = "15:00:01";
  Window->SyncAll();
  // No tab stop, but clicked it takes the focus the key needs.
  EXPECT_EQ(Clock->focusPolicy(), Qt::ClickFocus);
  QKeyEvent Copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
  QCoreApplication::sendEvent(Clock, &Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "15:00:01");
}

// A display field paints with the colours of its state: a disabled field (or one in an inactive
// window) with that group's, even though it keeps its colours between paints.
TEST_F(WindowTest, ADisplayFieldPaintsWithTheColoursOfItsState) {
  TReadOutField Field(nullptr);
  Field.resize(60, 20);
  QPalette Colours = Field.palette();
  Colours.setColor(QPalette::Active, QPalette::Base, QColor(250, 250, 250));
  Colours.setColor(QPalette::Inactive, QPalette::Base, QColor(250, 250, 250));
  Colours.setColor(QPalette::Disabled, QPalette::Base, QColor(200, 30, 30));
  Field.setPalette(Colours);
  const auto Middle = [&Field] { return Field.grab().toImage().pixelColor(30, 10); };
  EXPECT_EQ(Middle(), QColor(250, 250, 250));
  Field.setEnabled(false);
  EXPECT_EQ(Middle(), QColor(200, 30, 30));
  Field.setEnabled(true);
  EXPECT_EQ(Middle(), QColor(250, 250, 250));
}

TEST_F(WindowTest, AHiddenWindowsFieldsShowTheNewestWhenItOpens) {
  Console.FrmLargeADC().TbxEast.Text = "  321";
  Window->SyncAll();
  auto* East = Widget<TReadOutField>(Window->LargeADCWindow(), "TbxEast");
  ASSERT_NE(East, nullptr);
  Widget<QAbstractButton>(Window.get(), "CbxShowFormLargeADC")->click();
  ASSERT_TRUE(Window->LargeADCWindow()->isVisible());
  EXPECT_EQ(East->text().toStdString(), "  321");
  Console.FrmLargeADC().TbxEast.Text = "  654";
  Window->SyncAll();
  EXPECT_EQ(East->text().toStdString(), "  654");
}

TEST_F(WindowTest, AClickOnTheBareSurfaceRefreshesTheTimeDisplay) {
  const auto Click = [&](QPoint At) {
    QWidget* Surface = Window->Surface();
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(At), QPointF(Surface->mapToGlobal(At)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Surface, &Release);
  };
  ASSERT_FALSE(Console.TimeDisplayPanel().TimeDisplayIsInitialized);
  // A label inside a group box passes the click up, but it is no bare surface.
  QWidget* Caption = Widget(Window.get(), "LblCurrentTime");
  ASSERT_NE(Caption, nullptr);
  Click(Caption->mapTo(Window->Surface(), QPoint(2, 2)));
  EXPECT_FALSE(Console.TimeDisplayPanel().TimeDisplayIsInitialized);
  Click(QPoint(200, 150));  // on the drawn time display
  EXPECT_TRUE(Console.TimeDisplayPanel().TimeDisplayIsInitialized);
}

TEST_F(WindowTest, LargeADCWindowClosesThroughTheModel) {
  Widget<QAbstractButton>(Window.get(), "CbxShowFormLargeADC")->click();
  EXPECT_TRUE(Window->LargeADCWindow()->isVisible());
  Window->LargeADCWindow()->close();
  EXPECT_FALSE(Window->LargeADCWindow()->isVisible());
  EXPECT_FALSE(Console.Form().CbxShowFormLargeADC.Checked());
  EXPECT_FALSE(Widget<QAbstractButton>(Window.get(), "CbxShowFormLargeADC")->isChecked());
}

TEST_F(WindowTest, TimersTickThroughTheDispatch) {
  Window->StartTimers();
  QTimer* Send = Window->findChild<QTimer*>("TimerSend");
  ASSERT_NE(Send, nullptr);
  EXPECT_EQ(Send->interval(), 90);
  Console.Form().TbxCurrentTime.Text.clear();
  Send->start(1);
  for (int K = 0; K < 500 && Console.Form().TbxCurrentTime.Text.empty(); ++K) {
    QCoreApplication::processEvents();
    usleep(1000);
  }
  EXPECT_EQ(Console.Form().TbxCurrentTime.Text, "14:05:09");
  EXPECT_EQ(Widget<TReadOutField>(Window.get(), "TbxCurrentTime")->text().toStdString(), "14:05:09");
  // The every-second timer ticks on the send timer's beat once its second has passed.
  int Seconds = 0;
  Console.Form().TimerEverySecond.OnTimer = [&Seconds] { ++Seconds; };
  for (int K = 0; K < 3000 && Seconds == 0; ++K) {
    QCoreApplication::processEvents();
    usleep(1000);
  }
  EXPECT_GE(Seconds, 1);
}

}  // namespace

// The window repaints what the drawing changed, pixel for pixel as the surface holds it; while it
// is minimised its fields wait and nothing is drawn for it, and restored it shows the newest.
// Counts the paints each watched widget receives, by its name.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(std::map<QString, int>& Paints) : FPaints(Paints) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++FPaints[Watched->objectName()];
    return false;
  }

 private:
  std::map<QString, int>& FPaints;
};

class ShownWindowTest : public WindowTest {
 protected:
  void Settle() {
    for (int K = 0; K < 5; ++K) QCoreApplication::processEvents();
  }
  // What the window shows of the surface's area: its pixels on the screen, as its repaints left them.
  QImage Shown(const QRect& Area) {
    return Window->screen()
        ->grabWindow(Window->winId(), Area.x(), Area.y(), Area.width(), Area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ShownWindowTest, RepaintsWhatChangedAndNothingWhileMinimised) {
  Window->show();
  Settle();
  // Over the strip chart, where no control lies.
  const QRect Area(20, 40, 260, 160);
  EXPECT_EQ(Shown(Area), Canvas.Image().copy(Area));
  Canvas.SetBrushColor(clRed);
  Canvas.Rectangle(30, 50, 70, 90);
  Canvas.Line(40, 120, 250, 180);
  Settle();
  EXPECT_EQ(Shown(Area), Canvas.Image().copy(Area));

  auto* Position = Window->findChild<QLineEdit*>("TbxDrive_Position");
  ASSERT_NE(Position, nullptr);
  Window->showMinimized();
  Settle();
  if (!Window->isMinimized()) GTEST_SKIP() << "this platform does not minimise windows";
  int Changes = 0;
  Canvas.OnChanged = [&Changes, Previous = Canvas.OnChanged] {
    ++Changes;
    Previous();
  };
  Canvas.Rectangle(100, 50, 140, 90);
  Console.Form().TbxDrive_Position.Text = "  777";
  Window->SyncAll();
  Settle();
  EXPECT_EQ(Position->text().toStdString(), "  650") << "a minimised window's fields wait";
  EXPECT_EQ(Changes, 1);
  Canvas.Rectangle(150, 50, 190, 90);
  EXPECT_EQ(Changes, 1) << "the area waits to be taken when the window is seen again";

  Window->showNormal();
  Settle();
  EXPECT_EQ(Position->text().toStdString(), "  777");
  EXPECT_EQ(Shown(Area), Canvas.Image().copy(Area));
}

TEST_F(ShownWindowTest, ADisplayFieldRepaintsOnlyWhenItsValueChanges) {
  Window->show();
  Window->findChild<QScrollArea*>()->ensureWidgetVisible(Window->findChild<QWidget*>("GbxPMS"));
  Settle();
  // Paints of every display field and of the boxes that hold them.
  std::map<QString, int> Paints;
  TPaintCounter Counter(Paints);
  for (QWidget* W : Window->findChildren<QWidget*>())
    if (dynamic_cast<TReadOutField*>(W) || qobject_cast<QFrame*>(W)) W->installEventFilter(&Counter);
  const auto Exchange = [&](const char* East, const char* West) {
    Paints.clear();
    Console.Form().TbxEast.Text = East;
    Console.Form().TbxWest.Text = West;
    Window->SyncAll();
    Settle();
  };
  Exchange("  500", "  400");
  Exchange("  500", "  401");
  EXPECT_EQ(Paints, (std::map<QString, int>{{"TbxWest", 1}})) << "only the value that changed is repainted";
  Exchange("  500", "  401");
  EXPECT_TRUE(Paints.empty()) << "nothing changed, nothing is repainted";
  EXPECT_EQ(Window->findChild<TReadOutField*>("TbxWest")->text().toStdString(), "  401");
}

// A new value repaints only the field's text area; what the screen then shows is what the field
// shows painted whole, frame and all, whatever the value it replaced.
TEST_F(ShownWindowTest, ADisplayFieldWithANewValueLooksAsIfPaintedWhole) {
  Window->show();
  Window->findChild<QScrollArea*>()->ensureWidgetVisible(Window->findChild<QWidget*>("GbxPMS"));
  Settle();
  auto* West = Window->findChild<TReadOutField*>("TbxWest");
  ASSERT_NE(West, nullptr);
  for (const char* Text : {"  400", "  401", "-8888888888888888888888", "  7", "", "  402"}) {
    Console.Form().TbxWest.Text = Text;
    Window->SyncAll();
    Settle();
    const QRect OnWindow(West->mapTo(Window.get(), QPoint(0, 0)), West->size());
    EXPECT_EQ(Shown(OnWindow), West->grab().toImage().convertToFormat(QImage::Format_RGB32)) << Text;
  }
}

// A screen too small for the window: it is made to fit, with scroll bars that reach every control.
TEST_F(ShownWindowTest, FitsAScreenTooSmallForItAndScrollsToEveryControl) {
  Window->show();
  Settle();
  const QRect Area = Window->screen()->availableGeometry();
  if (Area.width() >= 1400 && Area.height() >= 800) GTEST_SKIP() << "this screen holds the whole window";
  EXPECT_TRUE(Area.contains(Window->frameGeometry())) << "the window lies on the screen";
  auto* Scroll = Window->findChild<QScrollArea*>();
  ASSERT_NE(Scroll, nullptr);
  // The bottom right control, scrolled to, is drawn on the screen: its pixels are the field's own.
  auto* Far = Window->findChild<QWidget*>("LblStatusGeneralError");
  ASSERT_NE(Far, nullptr);
  Scroll->ensureWidgetVisible(Far);
  Settle();
  const QPoint At = Far->mapTo(Window.get(), QPoint(Far->width() / 2, Far->height() / 2));
  EXPECT_TRUE(Window->rect().contains(At)) << At.x() << "," << At.y();
  // And the first one, scrolled back to.
  Scroll->ensureWidgetVisible(Window->findChild<QWidget*>("TbxCurrentTime"));
  Settle();
  EXPECT_TRUE(
      Window->rect().contains(Window->findChild<QWidget*>("TbxCurrentTime")->mapTo(Window.get(), QPoint(2, 2))));
}

TEST(WindowOnScreen, TheClientSizeFitsTheFreeAreaWithRoomForItsBars) {
  const QSize Content(1278, 710);
  const QSize Title(2, 30);  // a window manager's frame: 1 px borders and a 28 px title
  struct TCase {
    const char* Screen;
    QSize Area;
    QSize Client;
  };
  const TCase Cases[] = {
      {"1920x1080 with a panel", {1920, 1048}, {1278, 710}},
      {"1366x768 with a 32 px panel", {1366, 736}, {1278 + 14, 706}},
      {"1366x768 without a panel", {1366, 768}, {1278, 710}},
      {"1280x720 with a 32 px panel", {1280, 688}, {1278, 658}},
      {"1024x600", {1024, 600}, {1022, 570}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Screen);
    const QSize Client = ClientSizeOnScreen(Content, C.Area, Title, 14);
    EXPECT_EQ(Client, C.Client);
    EXPECT_LE(Client.width() + Title.width(), C.Area.width());
    EXPECT_LE(Client.height() + Title.height(), C.Area.height());
  }
}
