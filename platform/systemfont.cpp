#include "platform/systemfont.h"

#include <QFontMetrics>
#include <array>

#include "platform/testhooks.h"

namespace platform::detail {
const QFont& SystemFont() {
  // A plain bold sans-serif at a fixed pixel size, so that layouts in pixels
  // and dialog units come out the same on every machine that has the font.
  // At 11 pixels its dialog base units are 8 x 13 and every label of the
  // program's dialogs fits the box its template gives it.
  static const QFont font = [] {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
  }();
  return font;
}

Size SystemTextExtent(std::string_view text) {
  if (TextExtentHook()) return TextExtentHook()(text);
  // Program text is single-byte, so a text's width is the sum of its
  // characters' advances: a table lookup per character instead of a text
  // layout per call, which matters for help files of millions of lines.
  static const auto advances = [] {
    std::array<qreal, 256> table{};
    const QFontMetricsF metrics(SystemFont());
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    return table;
  }();
  static const int height = QFontMetrics(SystemFont()).height();
  qreal width = 0;
  for (const char c : text) width += advances[static_cast<unsigned char>(c)];
  return Size{qRound(width), height};
}

QString ToQt(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform::detail
