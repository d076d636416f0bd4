// Resources turned into Qt objects.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <string_view>

#include "platform/resourcetypes.h"

namespace platform::detail {

QImage IconImage(const IconTemplate& icon);
QIcon IconFor(std::string_view name);
QCursor CursorFor(const CursorTemplate& cursor);

}  // namespace platform::detail
