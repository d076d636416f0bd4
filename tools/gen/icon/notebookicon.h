// The notebook's application icon, drawn at any size: a ruled page with a
// margin line, a moon's wave across it and the readings on a second wave,
// in the plot's colours. Shapes are sampled 4 x 4 times a pixel, so edges
// are smooth at every size.
#pragma once

#include "tools/gen/icon/iconraster.h"

namespace icon {

// A size x size RGBA picture; transparent outside the page.
RgbaPicture NotebookIcon(int size);

}  // namespace icon
