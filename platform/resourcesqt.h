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
// The cursor drawn at a whole device pixel ratio: each template pixel a
// scale x scale block, the hot spot scaled alike.
QCursor CursorFor(const CursorTemplate& cursor, int scale);

}  // namespace platform::detail
