// A moon's name as the notebook's widgets show it.
#pragma once

#include <QString>

#include "analysis/sheet.h"

namespace notebook {

// "Io", "Europa", "Ganymede", "Callisto".
inline QString MoonText(analysis::Moon moon) {
  const std::string_view name = analysis::MoonName(moon);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace notebook
