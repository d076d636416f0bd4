#include "platform/systemfont.h"

#include <QFontMetrics>
#include <array>

#include "platform/testhooks.h"
#include "platform/utf8text.h"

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
  static const int height = QFontMetrics(SystemFont()).height();
  // A text of ASCII characters is as wide as the sum of their advances: a
  // table lookup per character instead of a text layout per call, which
  // matters for help files of many lines. Other texts are laid out.
  static const auto advances = [] {
    std::array<qreal, 128> table{};
    const QFontMetricsF metrics(SystemFont());
    for (int c = 0; c < 128; ++c) table[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    return table;
  }();
  qreal width = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) return Size{qRound(QFontMetricsF(SystemFont()).horizontalAdvance(ToQt(text))), height};
    width += advances[b];
  }
  return Size{qRound(width), height};
}

QString ToQt(std::string_view text) {
  const auto size = static_cast<qsizetype>(text.size());
  if (IsUtf8(text)) return QString::fromUtf8(text.data(), size);
  return QString::fromLatin1(text.data(), size);
}

std::string FromQt(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform::detail
