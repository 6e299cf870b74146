// What the operator sees first: the memo's empty first line, fields that show the beginning of
// a text too long for them, and windows that open on the screen.

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <string>

#include "console/qt/main_window.h"
#include "console/qt/read_out_field.h"
#include "console_rig.h"

namespace {

class FirstLook : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override {
    Window = std::make_unique<TMainWindow>(Console, Canvas);
    Start();
    Window->SyncAll();
  }
  template <class TWidget = QWidget>
  TWidget* Widget(const char* Name) {
    return Window->findChild<TWidget*>(QString::fromUtf8(Name));
  }
  std::unique_ptr<TMainWindow> Window;
};

TEST_F(FirstLook, TheMemoStartsWithItsEmptyLine) {
  auto* Memo = Widget<QPlainTextEdit>("Memo");
  const QTextDocument* Doc = Memo->document();
  ASSERT_GE(Doc->blockCount(), 3);
  EXPECT_EQ(Doc->findBlockByNumber(0).text().toStdString(), "");
  EXPECT_EQ(Doc->findBlockByNumber(1).text().toStdString(), "Can't Read Parameter File");
  EXPECT_EQ(Doc->findBlockByNumber(2).text().toStdString(), "Setting Defaults");
  // Empty lines later on are lines of their own too.
  Console.Form().MemoAdd("");
  Console.Form().MemoAdd("x");
  Window->SyncAll();
  EXPECT_EQ(Doc->lastBlock().text().toStdString(), "x");
  EXPECT_EQ(Doc->lastBlock().previous().text().toStdString(), "");
  EXPECT_EQ(static_cast<size_t>(Doc->blockCount()), Console.Form().Memo.Lines().size());
}

TEST_F(FirstLook, FieldsShowTheBeginningOfTheirTextAndTheFileNameItsEnd) {
  struct TCase {
    const char* Field;
    std::string Text;
    bool ShowsEnd;
  };
  const TCase Cases[] = {
      {"TbxPosNS", "-0.101234567", false},
      {"TbxDivider_T5_Out", "10.0000110525", false},
      {"TbxCalibrateEllipseAxis_mm", "1000.00", false},
      {"TbxInMessage", std::string(300, 'A'), false},
      {"TbxCurrentTime", "123:45:67:89", false},
      {"TbxLogFileName", "/a/very/long/folder/name/of/the/log/files/LogFiles/26-01-01_0000.log", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Field);
    Console.Form().Find<TTextField>(C.Field)->Text = C.Text;
    Window->SyncAll();
    if (auto* Display = Widget<TReadOutField>(C.Field)) {
      // A display field: its text starts at the left of its room, or ends at the right, and
      // what is drawn there is ink.
      EXPECT_EQ(Display->text().toStdString(), C.Text);
      const QRect Area = Display->TextArea();
      const int Width = Display->TextWidth(Display->text());
      if (C.ShowsEnd && Width > Area.width())
        EXPECT_EQ(Display->TextLeft() + Width, Area.right() + 1);
      else
        EXPECT_EQ(Display->TextLeft(), Area.left());
      const QImage Drawn = Display->grab().toImage();
      const QRgb Paper = Drawn.pixel(Area.center().x(), Area.top());
      const int Edge = C.ShowsEnd && Width > Area.width() ? Area.right() - 4 : Area.left();
      bool Ink = false;
      for (int X = Edge; X <= Edge + 4; ++X)
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y) Ink = Ink || Drawn.pixel(X, Y) != Paper;
      EXPECT_TRUE(Ink);
      continue;
    }
    auto* Edit = Widget<QLineEdit>(C.Field);
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->text().toStdString(), C.Text);
    EXPECT_EQ(Edit->cursorPosition(), C.ShowsEnd ? static_cast<int>(C.Text.size()) : 0);
    // The first character is drawn inside the field (or the last one, for the file name).
    Edit->grab();  // the field scrolls its text when it paints
    const QRect Inside = Edit->contentsRect();
    const int At = Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_TRUE(Inside.contains(At, Inside.center().y())) << At;
  }
}

TEST_F(FirstLook, WindowsOpenOnTheScreen) {
  const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
  for (QWidget* W : {static_cast<QWidget*>(Window.get()), Window->LargeADCWindow(), Window->CorrectionsWindow()}) {
    SCOPED_TRACE(W->objectName().toStdString());
    const QRect Frame = W->frameGeometry();
    if (Frame.width() <= Area.width()) {
      EXPECT_GE(Frame.left(), Area.left());
      EXPECT_LE(Frame.right(), Area.right());
    }
    if (Frame.height() <= Area.height()) {
      EXPECT_GE(Frame.top(), Area.top());
      EXPECT_LE(Frame.bottom(), Area.bottom());
    }
  }
}

}  // namespace
