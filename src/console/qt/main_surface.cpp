#include "console/qt/main_surface.h"

#include <QMouseEvent>
#include <QPainter>

TMainSurface::TMainSurface(QWidget* Parent, TQtCanvas& Canvas) : QWidget(Parent), FCanvas(Canvas) {
  setObjectName(QStringLiteral("MainSurface"));
  setFixedSize(MainWindowClientWidth, MainWindowClientHeight);
  // Every pixel comes from the canvas: nothing below is drawn for it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMainSurface::paintEvent(QPaintEvent* Event) {
  // Only the area to be repainted is copied, pixel for pixel.
  const QRect Area = Event->rect();
  QPainter Painter(this);
  Painter.drawImage(Area.topLeft(), FCanvas.Image(), Area);
}

void TMainSurface::mouseReleaseEvent(QMouseEvent* Event) {
  // Group boxes and labels pass their clicks up to the surface, so they are told apart by what
  // lies under the pointer.
  if (Event->button() == Qt::LeftButton && childAt(Event->position().toPoint()) == nullptr && OnBareClick)
    OnBareClick();
  Event->accept();
}
