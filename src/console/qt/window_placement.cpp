#include "console/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "model/form_placement.h"

void PlaceWindowOnScreen(QWidget& Window, const TBounds& Design) {
  QScreen* Screen = QGuiApplication::screenAt(QPoint(Design.Left, Design.Top));
  if (!Screen) Screen = Window.screen();
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) {
    Window.move(Design.Left, Design.Top);
    return;
  }
  const QRect Area = Screen->availableGeometry();
  const QSize Outer = Window.frameGeometry().size().expandedTo(Window.size());
  const TBounds Place = PlaceOnScreen({Design.Left, Design.Top, Outer.width(), Outer.height()},
                                      {Area.left(), Area.top(), Area.width(), Area.height()});
  Window.move(Place.Left, Place.Top);
}
