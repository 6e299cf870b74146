/*
 * Builds, for one font, a table of glyph index, advance and ink box for the printable ASCII
 * characters. It then lays out or measures a text by adding up advances and cached pair kerning,
 * without shaping the text again. For() gives every caller of the same font key one shared table.
 * Covers() must accept a text before LayOut() or Width() walk it, because both index 128-entry
 * arrays by character code.
 */
#include "console/qt/ascii_glyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <limits>

std::shared_ptr<TAsciiGlyphs> TAsciiGlyphs::For(const QFont& Font) {
  // Held while a field of the font lives; a font no field uses any more is made again if needed.
  static QHash<QString, std::weak_ptr<TAsciiGlyphs>> Tables;
  // Indexing the hash adds an empty entry for a new key, so Held is always a slot to write into.
  // An expired pointer fails lock() just as a new one does.
  std::weak_ptr<TAsciiGlyphs>& Held = Tables[Font.key()];
  std::shared_ptr<TAsciiGlyphs> Table = Held.lock();
  if (!Table) {
    Table = std::make_shared<TAsciiGlyphs>(Font);
    Held = Table;
  }
  return Table;
}

TAsciiGlyphs::TAsciiGlyphs(const QFont& Font) : FFont(Font), FRawFont(QRawFont::fromFont(Font)) {
  // NaN marks a pair that has not been measured yet, so a true kerning of 0 is cached like any
  // other value.
  FKerning.fill(std::numeric_limits<float>::quiet_NaN());
  if (!FRawFont.isValid()) return;
  // The advance a line edit's text takes: the font's as it is hinted on this screen.
  const QFontMetricsF Metrics(Font);
  for (char16_t C = 32; C < 127; ++C) {
    const QChar Char(C);
    quint32 Glyph = 0;
    int Count = 1;
    // A character without exactly one glyph keeps glyph 0, which Covers() reads as not covered.
    if (!FRawFont.glyphIndexesForChars(&Char, 1, &Glyph, &Count) || Count != 1) continue;
    FGlyphs[C] = Glyph;
    FAdvances[C] = Metrics.horizontalAdvance(Char);
    FInk[C] = FRawFont.boundingRect(Glyph);
  }
}

bool TAsciiGlyphs::Covers(QStringView Text) const {
  for (const QChar C : Text)
    if (C.unicode() >= 128 || FGlyphs[C.unicode()] == 0) return false;
  return true;
}

qreal TAsciiGlyphs::Kerning(char16_t Left, char16_t Right) const {
  float& K = FKerning[Left * 128 + Right];
  if (std::isnan(K)) {
    const QChar Pair[2] = {QChar(Left), QChar(Right)};
    // The kerning is what the shaped pair adds beyond its two lone advances. A pair measuring 14.2
    // with advances 8 and 7 gives -0.8.
    K = static_cast<float>(QFontMetricsF(FFont).horizontalAdvance(QString(Pair, 2)) - FAdvances[Left] -
                           FAdvances[Right]);
  }
  return K;
}

template <class TEach>
qreal TAsciiGlyphs::Walk(QStringView Text, TEach Each) const {
  qreal X = 0;
  const char16_t* Chars = reinterpret_cast<const char16_t*>(Text.data());
  for (qsizetype K = 0; K < Text.size(); ++K) {
    const char16_t C = Chars[K];
    // Kerning moves each glyph after the first, so X ends as the width of the whole text.
    if (K > 0) X += Kerning(Chars[K - 1], C);
    Each(K, FGlyphs[C], X);
    X += FAdvances[C];
  }
  return X;
}

qreal TAsciiGlyphs::LayOut(QStringView Text, QVector<quint32>& Glyphs, QVector<qreal>& Lefts) const {
  Glyphs.resize(Text.size());
  Lefts.resize(Text.size());
  quint32* GlyphAt = Glyphs.data();
  qreal* LeftAt = Lefts.data();
  return Walk(Text, [&](qsizetype K, quint32 Glyph, qreal Left) {
    GlyphAt[K] = Glyph;
    LeftAt[K] = Left;
  });
}

qreal TAsciiGlyphs::Width(QStringView Text) const {
  return Walk(Text, [](qsizetype, quint32, qreal) {});
}
