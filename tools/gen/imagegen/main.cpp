// taldris_imagegen <folder>: writes the program's own bitmap files, every
// default name of the options record in both colour sets, into <folder>.
// The output is the same bytes on every run.
#include <cstdio>
#include <functional>
#include <string>

#include "tools/gen/imagegen/bmpwriter.h"
#include "tools/gen/imagegen/pictures.h"

namespace {

using imagegen::Canvas;

// One picture in its two files.
struct PictureFiles {
  const char* name256;  // 8 bits per pixel, 256-entry table
  const char* name16;   // 4 bits per pixel, the 16 standard colours
  std::function<Canvas()> draw;
  bool onlyBlackIsBlack;  // keeps dark parts of a subject off the black sky
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: taldris_imagegen <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const PictureFiles pictures[] = {
      {"ruxalogo.bmp", "ruxalg16.bmp", imagegen::LogoPicture, false},
      {"juplabx.bmp", "juplab16.bmp", imagegen::TitlePicture, false},
      {"jup100x.bmp", "jup10016.bmp", [] { return imagegen::JupiterField(20, 1); }, true},
      {"jup200x.bmp", "jup20016.bmp", [] { return imagegen::JupiterField(40, 2); }, true},
      {"jup300x.bmp", "jup30016.bmp", [] { return imagegen::JupiterField(60, 3); }, true},
      {"jup400x.bmp", "jup40016.bmp", [] { return imagegen::JupiterField(80, 4); }, true},
      {"cloudsx.bmp", "clouds16.bmp", imagegen::CloudySky, false},
  };
  // Dither strengths: light with 256 colours, strong with 16.
  constexpr double kSpread256 = 10;
  constexpr double kSpread16 = 70;
  for (const PictureFiles& p : pictures) {
    const Canvas canvas = p.draw();
    const bool ok256 = imagegen::WriteBmp(folder + "/" + p.name256, canvas, 8, imagegen::PictureColors256(),
                                          {kSpread256, p.onlyBlackIsBlack});
    const bool ok16 = imagegen::WriteBmp(folder + "/" + p.name16, canvas, 4, imagegen::StandardColors16(),
                                         {kSpread16, p.onlyBlackIsBlack});
    if (!ok256 || !ok16) {
      std::fprintf(stderr, "taldris_imagegen: cannot write %s or %s in %s\n", p.name256, p.name16,
                   folder.c_str());
      return 1;
    }
  }
  return 0;
}
