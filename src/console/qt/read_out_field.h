#pragma once
// A field that only shows a value the console measured or derived: a plain frame and one line of
// text, repainted when the text changes and only then. It costs a fraction of an editable line
// edit, whose layout, cursor and styled frame are paid on every change, and many of these change
// with every exchange. Its text can still be copied (context menu, or Ctrl+C once clicked).

#include <QGlyphRun>
#include <QPalette>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <memory>

#include "console/qt/ascii_glyphs.h"

class TReadOutField final : public QWidget {
  Q_OBJECT

 public:
  explicit TReadOutField(QWidget* Parent);

  const QString& text() const { return FText; }
  // A new text repaints the field; the same text again does nothing.
  void setText(const QString& Text);
  // A text too long for the field shows its end (a file name), else its beginning.
  void SetShowsEnd(bool ShowsEnd);
  bool ShowsEnd() const { return FShowsEnd; }

  // Where the text may be drawn (inside the frame and its margin), and where its first character
  // is drawn: left of TextArea().left() when the field shows the end of a longer text.
  QRect TextArea() const;
  int TextLeft() const;
  // The width a text takes in this field, as it would be drawn.
  int TextWidth(const QString& Text) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void CopyText() const;
  void TakeFont();
  // The frame's, background's and text's colours, from the palette.
  void TakeColours();
  // Lays the text out: ASCII (what the console's values are made of) by the font's table, and
  // only the glyphs that can be seen; anything else as a static text.
  void LayOut();

  QString FText;
  bool FShowsEnd = false;
  // The font's glyphs, advances and kerning of ASCII characters, shared by the fields of one font.
  std::shared_ptr<TAsciiGlyphs> FGlyphs;
  QGlyphRun FRun;
  // The glyphs drawn and their places, kept from one text to the next.
  QVector<quint32> FRunGlyphs;
  QVector<QPointF> FRunPositions;
  // A drawn glyph reaches the text area's edge: the run is clipped to the area.
  bool FClipped = false;
  QVector<quint32> FTextGlyphs;
  QVector<qreal> FTextLefts;
  bool FAscii = true;
  QStaticText FStatic;
  qreal FTextWidth = 0;
  qreal FLineHeight = 0;
  int FBaseline = 0;
  qreal FAscent = 0;
  struct TColours {
    QColor Frame, Base, Shadow, Text;
  };
  // By colour group: active, disabled, inactive.
  std::array<TColours, QPalette::NColorGroups> FColours;
};
