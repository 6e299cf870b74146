#include "console/qt/read_out_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace {
// The frame's width and the room beside the text, as a line edit has them.
constexpr int FrameWidth = 1;
constexpr int TextMargin = 2;

// Over an opaque background, what a translucent colour paints, as one opaque colour.
QColor Over(const QColor& Top, const QColor& Below) {
  const qreal A = Top.alphaF();
  return QColor::fromRgbF(Top.redF() * A + Below.redF() * (1 - A), Top.greenF() * A + Below.greenF() * (1 - A),
                          Top.blueF() * A + Below.blueF() * (1 - A));
}
}  // namespace

TReadOutField::TReadOutField(QWidget* Parent) : QWidget(Parent) {
  // Every pixel is painted: what lies below is never drawn for it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Not a tab stop; clicked, it takes the focus its Ctrl+C needs.
  setFocusPolicy(Qt::ClickFocus);
  FStatic.setTextFormat(Qt::PlainText);
  TakeFont();
  TakeColours();
}

void TReadOutField::setText(const QString& Text) {
  if (Text == FText) return;
  FText = Text;
  LayOut();
  // The frame stays as it is: only the text's area is painted again.
  update(TextArea());
}

void TReadOutField::SetShowsEnd(bool ShowsEnd) {
  if (ShowsEnd == FShowsEnd) return;
  FShowsEnd = ShowsEnd;
  LayOut();
  update();
}

QRect TReadOutField::TextArea() const {
  return rect().adjusted(FrameWidth + TextMargin, FrameWidth, -(FrameWidth + TextMargin), -FrameWidth);
}

int TReadOutField::TextLeft() const {
  const QRect Area = TextArea();
  const int Width = qRound(FTextWidth);
  return FShowsEnd && Width > Area.width() ? Area.right() + 1 - Width : Area.left();
}

int TReadOutField::TextWidth(const QString& Text) const {
  if (FGlyphs->Covers(Text)) return qRound(FGlyphs->Width(Text));
  return qRound(QFontMetricsF(font()).horizontalAdvance(Text));
}

QSize TReadOutField::sizeHint() const {
  const QFontMetrics M = fontMetrics();
  return {qRound(FTextWidth) + 2 * (FrameWidth + TextMargin), M.height() + 2 * FrameWidth + 2};
}

void TReadOutField::TakeFont() {
  FGlyphs = TAsciiGlyphs::For(font());
  const QFontMetricsF Metrics(font());
  FLineHeight = Metrics.height();
  FAscent = Metrics.ascent();
  LayOut();
}

void TReadOutField::LayOut() {
  FAscii = FGlyphs->Covers(FText);
  if (!FAscii) {
    FStatic.setText(FText);
    FStatic.prepare(QTransform(), font());
    FTextWidth = FStatic.size().width();
    return;
  }
  FTextWidth = FGlyphs->LayOut(FText, FTextGlyphs, FTextLefts);
  // Only the glyphs that can be seen are drawn: the beginning of a long text, or its end. Each on
  // a whole pixel, so that it is drawn from one cached image, not one per fraction of a pixel.
  const QRect Area = TextArea();
  const qreal Room = Area.width();
  const qreal Start = FShowsEnd && FTextWidth > Room ? FTextWidth - Room : 0;
  FBaseline = qRound(Area.top() + (Area.height() - FLineHeight) / 2 + FAscent);
  // The ink's room about the baseline, in the area, less a pixel each side for what an LCD
  // filter spreads beside a glyph's outline.
  const QRectF InkRoom(1, Area.top() - FBaseline, Room - 2, Area.height());
  // The run lets go of its glyphs first, so that the kept buffers are filled without a copy.
  FRun.clear();
  FRunGlyphs.clear();
  FRunPositions.clear();
  FClipped = false;
  for (qsizetype K = 0; K < FTextGlyphs.size(); ++K) {
    const qreal Right = K + 1 < FTextLefts.size() ? FTextLefts[K + 1] : FTextWidth;
    if (Right <= Start || FTextLefts[K] - Start >= Room) continue;
    const int Left = qRound(FTextLefts[K] - Start);
    // Ink that would reach past the area (a cut glyph, a tall one) is clipped to it.
    const QRectF& Ink = FGlyphs->Ink(FText[K].unicode());
    if (!Ink.isEmpty() && !InkRoom.contains(Ink.translated(Left, 0))) FClipped = true;
    FRunGlyphs.push_back(FTextGlyphs[K]);
    FRunPositions.push_back(QPointF(Left, 0));
  }
  FRun.setRawFont(FGlyphs->RawFont());
  FRun.setGlyphIndexes(FRunGlyphs);
  FRun.setPositions(FRunPositions);
}

void TReadOutField::TakeColours() {
  // Each group's: the palette's colours differ while the window is inactive or the field disabled.
  const QPalette& Pal = palette();
  for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
    TColours& C = FColours[Group];
    C.Frame = Pal.color(Group, QPalette::Window).darker(140);
    C.Base = Pal.color(Group, QPalette::Base);
    C.Shadow = Over(QColor(0, 0, 0, 18), C.Base);
    C.Text = Pal.color(Group, QPalette::Text);
  }
}

void TReadOutField::paintEvent(QPaintEvent* Event) {
  QPainter P(this);
  const QRect R = rect();
  const QRect Area = TextArea();
  const TColours& C = FColours[std::min<int>(palette().currentColorGroup(), QPalette::Inactive)];
  // The frame: a line edit's outline and its inner shadow, without its rounded corners: filled
  // rectangles, which cost no path. A new text repaints only its area and the shadow across it.
  if (Area.contains(Event->rect())) {
    P.fillRect(Area, C.Base);
    P.fillRect(Area.left(), R.top() + 1, Area.width(), 1, C.Shadow);
  } else {
    P.fillRect(R, C.Frame);
    P.fillRect(R.adjusted(1, 1, -1, -1), C.Base);
    P.fillRect(R.left() + 1, R.top() + 1, R.width() - 2, 1, C.Shadow);
  }
  if (FText.isEmpty()) return;
  P.setPen(C.Text);
  if (FAscii) {
    if (FClipped) P.setClipRect(Area);
    P.drawGlyphRun(QPointF(Area.left(), FBaseline), FRun);
  } else {
    P.setClipRect(Area);
    P.setFont(font());
    P.drawStaticText(QPointF(TextLeft(), Area.top() + qRound((Area.height() - FStatic.size().height()) / 2)), FStatic);
  }
}

void TReadOutField::resizeEvent(QResizeEvent*) {
  LayOut();
}

void TReadOutField::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) TakeFont();
  if (Event->type() == QEvent::PaletteChange) TakeColours();
}

void TReadOutField::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu Menu(this);
  Menu.addAction(tr("&Copy"), this, [this] { CopyText(); });
  Menu.exec(Event->globalPos());
}

void TReadOutField::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Copy))
    CopyText();
  else
    QWidget::keyPressEvent(Event);
}

void TReadOutField::CopyText() const {
  if (QClipboard* Board = QApplication::clipboard()) Board->setText(FText);
}
