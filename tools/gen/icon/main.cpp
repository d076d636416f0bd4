// taldris_icongen <folder>: writes the program's icon ICON_2 as application
// icons in the freedesktop hicolor layout: <folder>/32x32/apps/taldris.png
// (the icon's own pixels) and <folder>/128x128/apps/taldris.png (each pixel
// a 4 x 4 block); and the notebook's icon, drawn at each of those sizes, as
// <folder>/<size>/apps/taldris-notebook.png.
#include <cstdio>
#include <string>

#include "resources/programresources.h"
#include "tools/gen/icon/iconraster.h"
#include "tools/gen/icon/notebookicon.h"
#include "tools/gen/icon/pngwriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: taldris_icongen <folder>\n");
    return 2;
  }
  const platform::IconTemplate icon = resources::ProgramIcon();
  // Enlargement factors: the icon's own 32 x 32 and a 128 x 128 rendering.
  constexpr int kFactors[] = {1, 4};
  for (int factor : kFactors) {
    const icon::RgbaPicture picture = icon::RasterIcon(icon, factor);
    const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const std::string path = std::string(argv[1]) + "/" + size + "/apps/taldris.png";
    if (!icon::WriteFileBytes(path, icon::EncodeRgbaPng(picture.width, picture.height, picture.rgba))) {
      std::fprintf(stderr, "taldris_icongen: cannot write %s\n", path.c_str());
      return 1;
    }
    const icon::RgbaPicture notebook = icon::NotebookIcon(picture.width);
    const std::string notebookPath = std::string(argv[1]) + "/" + size + "/apps/taldris-notebook.png";
    if (!icon::WriteFileBytes(notebookPath, icon::EncodeRgbaPng(notebook.width, notebook.height, notebook.rgba))) {
      std::fprintf(stderr, "taldris_icongen: cannot write %s\n", notebookPath.c_str());
      return 1;
    }
  }
  return 0;
}
