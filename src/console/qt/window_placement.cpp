/*
 * Places a top-level window at its design point on the screen that holds that point, pulled inside
 * that screen's free area by PlaceOnScreen. It also works out a client size that fits a screen's
 * free area once the frame is added. WhenFramed polls for the window manager's frame so that work
 * needing the outer size runs once the frame exists.
 */
#include "console/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "model/form_placement.h"

void PlaceWindowOnScreen(QWidget& Window, const TBounds& Design) {
  QScreen* Screen = QGuiApplication::screenAt(QPoint(Design.Left, Design.Top));
  // If no screen holds the design point, the window's own screen is used, then the primary screen.
  // With no screen at all, the design point is used as it stands.
  if (!Screen) Screen = Window.screen();
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) {
    Window.move(Design.Left, Design.Top);
    return;
  }
  const QRect Area = Screen->availableGeometry();
  // Before the frame exists, frameGeometry can equal the client size, so the larger of each
  // dimension stands for the outer size.
  const QSize Outer = Window.frameGeometry().size().expandedTo(Window.size());
  const TBounds Place = PlaceOnScreen({Design.Left, Design.Top, Outer.width(), Outer.height()},
                                      {Area.left(), Area.top(), Area.width(), Area.height()});
  Window.move(Place.Left, Place.Top);
}

QSize ClientSizeOnScreen(QSize Content, QSize Area, QSize Frame, int Bar) {
  const QSize Room = Area - Frame;
  if (Content.width() <= Room.width() && Content.height() <= Room.height()) return Content;
  // A bar across one side takes room from the other: a window too low gets a vertical bar and
  // is made that much wider, and if it is then too wide, a horizontal bar too.
  const bool Low = Content.height() > Room.height();
  const int Width = std::min(Content.width() + (Low ? Bar : 0), Room.width());
  // Worked example: Room 800x600, Content 700x650, Bar 15. The window is Low, so Width = min(715,
  // 800) = 715, it is not Narrow, and Height = min(650, 600) = 600, giving 715x600.
  const bool Narrow = Width < Content.width() + (Low ? Bar : 0);
  const int Height = std::min(Content.height() + (Narrow ? Bar : 0), Room.height());
  return {Width, Height};
}

void WhenFramed(QWidget& Window, std::function<void()> Framed) {
  auto* Watch = new QTimer(&Window);
  Watch->setInterval(50);
  // Looks counts the looks that found no frame; the fortieth stops the timer. The timer is the
  // window's child and is deleted by deleteLater, so it goes with the window.
  QObject::connect(Watch, &QTimer::timeout, &Window, [&Window, Watch, Framed = std::move(Framed), Looks = 0]() mutable {
    const bool HasFrame = Window.frameGeometry().size() != Window.size();
    if (HasFrame) Framed();
    if (HasFrame || ++Looks >= 40) {
      Watch->stop();
      Watch->deleteLater();
    }
  });
  Watch->start();
}
