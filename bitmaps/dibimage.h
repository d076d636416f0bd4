// Device-independent bitmap files: reading a BMP file into memory together
// with a logical palette built from its colour table, and releasing it.
//
// Files that load: a 40-byte info header at offset 14 (the first 14 bytes
// are not checked), 1, 4 or 8 bits per pixel, width 1 or more, any non-zero
// height, and
//  - uncompressed rows, bottom-up or top-down (negative height);
//  - RLE8 data with 8 bits, RLE4 data with 4 bits (bottom-up only);
//  - a colour table of 2^bits entries with the bits right behind it, or a
//    shorter one (colours used below 2^bits) with the bits at the file
//    header's offset; an offset behind the table that holds all the bits is
//    followed in any case.
// Every other file is refused: `loaded` false, `ioResult` 0 when it opened,
// and `refusal` saying why.
//
// Drawing is in bitmaps/dibdraw.h, apart from this file, so that reading a
// file needs no window system.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dibbits.h"
#include "platform/palette.h"
#include "platform/types.h"

namespace bitmaps {

// Why a file did not load. The I/O result alone cannot tell: it is the
// open's result, 0 for every file that opened but was refused.
enum class DibRefusal : std::uint8_t {
  None,            // loaded
  NotOpened,       // the open failed (empty path, missing file, no access): ioResult says why
  NotDib,          // the info header is not 40 bytes long, or the file is too short to hold one
  BitCount,        // bits per pixel other than 1, 4 and 8
  Compression,     // compression other than none, RLE8 with 8 bits or RLE4 with 4 bits
  Dimensions,      // width below 1, height 0, or a top-down (negative height) RLE image
  TooLarge,        // the pixel rows in memory would exceed kMaxBitsBytes
  TruncatedFile,   // the file ends before the colour table or the pixel rows it needs
  BadOffset,       // the offset of the bits lies beyond the end of the file
  ColourIndex,     // a pixel names a colour-table entry the file does not have
  MalformedRle,    // compressed data that runs off the image or ends without an end mark
  ReadError,       // a read failed for another reason than the end of the file
  OutOfMemory,     // a block for the header or the bits could not be had
};

// The largest block of pixel rows (decoded, or compressed data as read) a
// file may ask for: 64 MiB, far above the program's own 635 x 436 pictures.
inline constexpr std::uint64_t kMaxBitsBytes = 64ull << 20;

// The I/O result given for an empty path, as for a missing file.
inline constexpr std::uint16_t kIoResultEmptyPath = 2;

// One loaded bitmap.
struct DibImage {
  // The file opened and held a bitmap of a supported kind; the fields below
  // `ioResult` are valid only when true.
  bool loaded = false;
  // The platform's I/O result of opening the file; 0 when it opened (even
  // when the file was then refused, see `refusal`).
  std::uint16_t ioResult = 0;
  // The 40-byte info header followed by the colour table (blue, green, red,
  // reserved per entry). It describes the bits as they are in memory:
  // positive height (bottom row first), no compression, image size set to
  // the size of `bits`.
  std::vector<std::uint8_t> header;
  // The pixel rows, bottom row first, each padded to a multiple of 4 bytes.
  std::vector<std::uint8_t> bits;
  // The logical palette built from the colour table.
  std::unique_ptr<platform::Palette> palette;
  // Size of `header` in bytes: 40 + 4 x colour-table entries.
  std::uint16_t headerSize = 0;
  // Why the file did not load (None when it did).
  DibRefusal refusal = DibRefusal::None;
};

// Reads the bitmap file `path` (a DOS-style name) into `image`, replacing
// what it held. `loaded` tells success, `ioResult` the open's result.
void LoadDibImage(std::string_view path, DibImage& image);

// Releases the header, bits and palette of a loaded image; an image that did
// not load is left as it is.
void FreeDibImage(DibImage& image);

// What the header block of a loaded image tells.
int DibWidth(const DibImage& image);       // pixels per row
int DibHeight(const DibImage& image);      // rows
int DibBitCount(const DibImage& image);    // 1, 4 or 8
std::vector<platform::Rgb> DibColorTable(const DibImage& image);
// The colour-table index of pixel (x, y), y counted from the top row.
int DibPixelIndex(const DibImage& image, int x, int y);
// The colour of pixel (x, y), y counted from the top row.
platform::Rgb DibPixel(const DibImage& image, int x, int y);

// The bytes per pixel row of an image (platform/dibbits.h).
using platform::DibRowBytes;

}  // namespace bitmaps
