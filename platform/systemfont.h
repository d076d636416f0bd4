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
// Single-byte program text to Qt text and back (Latin-1).
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

}  // namespace platform::detail
