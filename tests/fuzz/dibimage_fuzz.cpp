// libFuzzer target: LoadDibImage on arbitrary file contents. Each input is
// written to a scratch file and loaded; a loaded image must be consistent
// with its header block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bitmaps/dibimage.h"

namespace {

// One scratch file per fuzzing process.
const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/dibimage_fuzz_" + std::to_string(::getpid()) +
           ".bmp";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  bitmaps::DibImage image;
  bitmaps::LoadDibImage(ScratchPath(), image);
  if (image.loaded) {
    // The bits must hold every row the header block describes.
    const int width = bitmaps::DibWidth(image);
    const int height = bitmaps::DibHeight(image);
    const auto rowBytes = bitmaps::DibRowBytes(static_cast<std::uint64_t>(width),
                                               static_cast<unsigned>(bitmaps::DibBitCount(image)));
    if (width < 1 || height < 1 || image.bits.size() != rowBytes * static_cast<std::uint64_t>(height) ||
        image.header.size() != image.headerSize || !image.palette) {
      std::abort();
    }
    // Pixels on a grid of at most 64 x 64 name entries of the colour table kept.
    const std::size_t entries = bitmaps::DibColorTable(image).size();
    for (int y = 0; y < height; y += height / 64 + 1) {
      for (int x = 0; x < width; x += width / 64 + 1) {
        if (static_cast<std::size_t>(bitmaps::DibPixelIndex(image, x, y)) >= entries) std::abort();
      }
    }
  }
  bitmaps::FreeDibImage(image);
  return 0;
}
