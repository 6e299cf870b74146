#pragma once
// The glyphs of one font for the ASCII characters the console's values are made of: each
// character's glyph and advance, and the kerning of each pair, as the font's text layout gives
// them. A text of such characters is then laid out by table, without shaping it again each time
// it changes. The fields of one font share one table.

#include <QFont>
#include <QRawFont>
#include <QStringView>
#include <QVector>
#include <array>
#include <memory>

class TAsciiGlyphs {
 public:
  // The table of a font, made at its first use.
  static std::shared_ptr<TAsciiGlyphs> For(const QFont& Font);
  explicit TAsciiGlyphs(const QFont& Font);

  const QRawFont& RawFont() const { return FRawFont; }
  // Whether every character of the text has its glyph here.
  bool Covers(QStringView Text) const;
  // The glyphs of a covered text and the left edge of each, from 0; returns the text's width.
  qreal LayOut(QStringView Text, QVector<quint32>& Glyphs, QVector<qreal>& Lefts) const;
  qreal Width(QStringView Text) const;
  // The ink of a character's glyph drawn at (0, baseline 0).
  const QRectF& Ink(char16_t C) const { return FInk[C < 128 ? C : 0]; }

 private:
  template <class TEach>
  qreal Walk(QStringView Text, TEach Each) const;
  qreal Kerning(char16_t Left, char16_t Right) const;

  QFont FFont;
  QRawFont FRawFont;
  std::array<quint32, 128> FGlyphs{};
  std::array<qreal, 128> FAdvances{};
  std::array<QRectF, 128> FInk{};
  // Measured at a pair's first use; NaN until then.
  mutable std::array<float, 128 * 128> FKerning;
};
