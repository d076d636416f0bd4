#include "platform/systemfont.h"

#include <QFontMetrics>
#include <functional>

#include "platform/testseam.h"

namespace platform::detail {
namespace {

std::function<Size(std::string_view)>& ExtentOverride() {
  static std::function<Size(std::string_view)> extent;
  return extent;
}

}  // namespace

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
  if (ExtentOverride()) return ExtentOverride()(text);
  const QFontMetrics metrics(SystemFont());
  return Size{metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}

QString ToQt(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform::detail

namespace platform::test {

void SetTextExtentOverride(std::function<Size(std::string_view)> extent) {
  detail::ExtentOverride() = std::move(extent);
}

}  // namespace platform::test
