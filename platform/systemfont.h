// The system font: the one font windows draw text in and dialogs measure
// their units by.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "platform/types.h"

namespace platform::detail {

const QFont& SystemFont();
// The text extent of the system font, or of the override tests install.
Size SystemTextExtent(std::string_view text);
// Program text to Qt text and back: UTF-8, and bytes that are no UTF-8
// read as Latin-1 (utf8text.h).
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

}  // namespace platform::detail
