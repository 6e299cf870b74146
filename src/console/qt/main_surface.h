#pragma once
// The main window's content at its designed size: the drawing surface (compass and time display)
// painted under the controls, which are its children. The window holds it in a scroll area, so
// that on a screen too small for it the window shrinks and scrolls instead of leaving the screen.

#include <QWidget>
#include <functional>

#include "displays/canvas_qt.h"

class TMainSurface final : public QWidget {
 public:
  TMainSurface(QWidget* Parent, TQtCanvas& Canvas);

  // A left click on the bare surface (the drawn displays included), not on a control.
  std::function<void()> OnBareClick;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TQtCanvas& FCanvas;
};
