// Reading BMP files.
//
// Files in the classic layout (a 40-byte info header at offset 14, a colour
// table of 2^bits entries right behind it, then the pixel rows, bottom row
// first) load as they always have, whatever their first 14 bytes hold. The
// file header's offset of the bits is used when the file's own layout calls
// for it: when the colour table is shorter than 2^bits entries, for RLE
// data, or whenever the offset lies behind the colour table and the bits
// are all there. Rows stored top-down and RLE8/RLE4 data are turned into
// plain bottom-up rows in memory.
#include <algorithm>
#include <cstddef>
#include <new>

#include "bitmaps/dibimage.h"
#include "bitmaps/rledecode.h"
#include "platform/file.h"

namespace bitmaps {
namespace {

// File layout: the 14-byte file header, then the info header.
constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint64_t kColourTableOffset = kFileHeaderSize + kInfoHeaderSize;  // 54
constexpr std::size_t kOffBitsField = 10;   // in the file header
// Fields of the info header, from its start.
constexpr std::size_t kWidthField = 4;
constexpr std::size_t kHeightField = 8;
constexpr std::size_t kBitCountField = 14;
constexpr std::size_t kCompressionField = 16;
constexpr std::size_t kImageSizeField = 20;
constexpr std::size_t kColoursUsedField = 32;

// Compression values.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// Bits are read in portions of this size.
constexpr std::size_t kReadPortion = 16384;

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Opens the file and checks for a 40-byte info header at offset 14. The
// I/O result of the open goes to `ioResult`, except for an empty path.
bool OpenDibFile(std::string_view path, platform::File& file, std::uint16_t& ioResult) {
  if (path.empty()) return false;
  ioResult = static_cast<std::uint16_t>(file.OpenRead(path));
  if (ioResult != 0) return false;
  std::uint8_t size[4];
  if (file.Seek(kFileHeaderSize) == 0 && file.Read(size, sizeof size) == 0 &&
      Get32(size) == kInfoHeaderSize) {
    return true;
  }
  file.Close();
  return false;
}

// Reads `count` bytes from the file's current position into `bits`, in
// portions of kReadPortion; the block grows with what arrives, so a short
// file never costs the memory its header claims. Returns the platform's
// result (kErrShortRead when the file ends first).
int ReadDibBits(platform::File& file, std::vector<std::uint8_t>& bits, std::size_t count) {
  bits.clear();
  while (bits.size() < count) {
    const std::size_t start = bits.size();
    const std::size_t portion = std::min(kReadPortion, count - start);
    bits.resize(start + portion);
    std::size_t n = 0;
    const int result = file.Read(bits.data() + start, portion, &n);
    bits.resize(start + n);
    if (result != 0) return result;
  }
  return 0;
}

// Reads from `offset` to the end of the file, at most `limit` bytes.
int ReadToEnd(platform::File& file, std::uint64_t offset, std::uint64_t limit,
              std::vector<std::uint8_t>& data) {
  data.clear();
  if (int result = file.Seek(offset)) return result;
  while (data.size() < limit) {
    const std::size_t portion = static_cast<std::size_t>(std::min<std::uint64_t>(kReadPortion, limit - data.size()));
    const std::size_t start = data.size();
    data.resize(start + portion);
    std::size_t n = 0;
    const int result = file.Read(data.data() + start, portion, &n);
    data.resize(start + n);
    if (result == platform::File::kErrShortRead) return 0;
    if (result != 0) return result;
  }
  return 0;
}

// What the headers say about the image.
struct DibLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;       // negative: rows stored top row first
  unsigned bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::uint64_t offBits = 0;     // the file header's offset of the bits
  std::uint64_t rows = 0;        // |height|
  std::uint64_t rowBytes = 0;
  std::uint64_t imageSize = 0;   // decoded rows in memory
  std::uint32_t fullTable = 0;   // 2^bitCount
  std::uint32_t leastTable = 0;  // entries the colour table must at least have
};

DibRefusal Examine(const std::uint8_t* head, DibLayout& d) {
  const std::uint8_t* info = head + kFileHeaderSize;
  d.offBits = Get32(head + kOffBitsField);
  d.width = static_cast<std::int32_t>(Get32(info + kWidthField));
  d.height = static_cast<std::int32_t>(Get32(info + kHeightField));
  d.bitCount = Get16(info + kBitCountField);
  d.compression = Get32(info + kCompressionField);
  d.coloursUsed = Get32(info + kColoursUsedField);
  if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8) return DibRefusal::BitCount;
  const bool compressionFits = d.compression == kUncompressed ||
                               (d.compression == kRle8 && d.bitCount == 8) ||
                               (d.compression == kRle4 && d.bitCount == 4);
  if (!compressionFits) return DibRefusal::Compression;
  if (d.width < 1 || d.height == 0) return DibRefusal::Dimensions;
  if (d.height < 0 && d.compression != kUncompressed) return DibRefusal::Dimensions;
  // 64-bit sizes: width and rows are below 2^31, so nothing here overflows.
  d.rows = static_cast<std::uint64_t>(d.height < 0 ? -d.height : d.height);
  d.rowBytes = DibRowBytes(static_cast<std::uint64_t>(d.width), d.bitCount);
  d.imageSize = d.rowBytes * d.rows;
  if (d.imageSize > kMaxBitsBytes) return DibRefusal::TooLarge;
  d.fullTable = 1u << d.bitCount;
  d.leastTable = d.coloursUsed != 0 && d.coloursUsed < d.fullTable ? d.coloursUsed : d.fullTable;
  return DibRefusal::None;
}

// True when every pixel of the bottom-up rows names an entry below `entries`.
bool IndexesWithin(const std::vector<std::uint8_t>& rows, const DibLayout& d, std::uint32_t entries) {
  if (entries >= d.fullTable) return true;
  const std::uint32_t perByte = 8 / d.bitCount;
  const std::uint32_t mask = (1u << d.bitCount) - 1;
  for (std::uint64_t y = 0; y < d.rows; ++y) {
    const std::uint8_t* row = rows.data() + y * d.rowBytes;
    for (std::uint64_t x = 0; x < static_cast<std::uint64_t>(d.width); ++x) {
      const unsigned shift = 8 - d.bitCount * static_cast<unsigned>(x % perByte + 1);
      if (((unsigned{row[x / perByte]} >> shift) & mask) >= entries) return false;
    }
  }
  return true;
}

// Reads the uncompressed rows at `offset` into `bits`, bottom row first.
// `nothingThere` tells a read that found no byte at all at the offset.
int ReadPlainRows(platform::File& file, std::uint64_t offset, const DibLayout& d,
                  std::vector<std::uint8_t>& bits, bool& nothingThere) {
  nothingThere = false;
  if (int result = file.Seek(offset)) return result;
  const int result = ReadDibBits(file, bits, static_cast<std::size_t>(d.imageSize));
  nothingThere = bits.empty();
  if (result != 0) return result;
  if (d.height < 0) {
    // Top-down rows: turn them round.
    for (std::uint64_t top = 0, bottom = d.rows - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(bits.begin() + static_cast<std::ptrdiff_t>(top * d.rowBytes),
                       bits.begin() + static_cast<std::ptrdiff_t>((top + 1) * d.rowBytes),
                       bits.begin() + static_cast<std::ptrdiff_t>(bottom * d.rowBytes));
    }
  }
  return 0;
}

// The load proper; returns why the file was refused, or None.
DibRefusal Load(platform::File& file, DibImage& image) {
  std::uint8_t head[kColourTableOffset];
  if (file.Seek(0) != 0 || file.Read(head, sizeof head) != 0) return DibRefusal::TruncatedFile;
  DibLayout d;
  if (DibRefusal refusal = Examine(head, d); refusal != DibRefusal::None) return refusal;

  // Where the bits are: at the file header's offset when it lies behind a
  // colour table of at least the entries the file needs, else right behind
  // a full table of 2^bits entries.
  const std::uint64_t classicOffset = kColourTableOffset + 4ull * d.fullTable;
  const bool offBitsPlausible = d.offBits >= kColourTableOffset + 4ull * d.leastTable;

  std::vector<std::uint8_t> bits;
  std::uint64_t bitsOffset = 0;
  if (d.compression == kUncompressed) {
    int result = platform::File::kErrShortRead;
    bool offBitsBeyondEnd = false;
    if (offBitsPlausible && d.offBits != classicOffset) {
      result = ReadPlainRows(file, d.offBits, d, bits, offBitsBeyondEnd);
      bitsOffset = d.offBits;
      if (result != 0 && result != platform::File::kErrShortRead) return DibRefusal::ReadError;
    }
    if (result != 0) {
      bool nothingThere = false;
      result = ReadPlainRows(file, classicOffset, d, bits, nothingThere);
      bitsOffset = classicOffset;
      if (result == platform::File::kErrShortRead) {
        return offBitsBeyondEnd ? DibRefusal::BadOffset : DibRefusal::TruncatedFile;
      }
      if (result != 0) return DibRefusal::ReadError;
    }
  } else {
    // RLE data runs to its end mark; it is read up to the end of the file.
    std::vector<std::uint8_t> data;
    bitsOffset = offBitsPlausible ? d.offBits : classicOffset;
    if (ReadToEnd(file, bitsOffset, kMaxBitsBytes, data) != 0) return DibRefusal::ReadError;
    if (data.empty() && bitsOffset != classicOffset) {
      bitsOffset = classicOffset;
      if (ReadToEnd(file, bitsOffset, kMaxBitsBytes, data) != 0) return DibRefusal::ReadError;
    }
    if (data.empty()) return offBitsPlausible ? DibRefusal::BadOffset : DibRefusal::TruncatedFile;
    bits.assign(static_cast<std::size_t>(d.imageSize), 0);
    if (!DecodeRle(data, static_cast<int>(d.width), static_cast<int>(d.rows),
                   static_cast<int>(d.bitCount), bits)) {
      return DibRefusal::MalformedRle;
    }
  }

  // The colour table: the entries between the info header and the bits,
  // at most 2^bits.
  const std::uint32_t tableEntries = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(d.fullTable, (bitsOffset - kColourTableOffset) / 4));
  if (!IndexesWithin(bits, d, tableEntries)) return DibRefusal::ColourIndex;
  const std::size_t headerSize = kInfoHeaderSize + 4u * tableEntries;
  std::vector<std::uint8_t> header(headerSize);
  std::copy(head + kFileHeaderSize, head + kColourTableOffset, header.begin());
  if (file.Seek(kColourTableOffset) != 0) return DibRefusal::ReadError;
  if (int result = file.Read(header.data() + kInfoHeaderSize, headerSize - kInfoHeaderSize)) {
    return result == platform::File::kErrShortRead ? DibRefusal::TruncatedFile
                                                   : DibRefusal::ReadError;
  }
  // The header block describes the rows as they now are in memory.
  Put32(header.data() + kHeightField, static_cast<std::uint32_t>(d.rows));
  Put32(header.data() + kCompressionField, kUncompressed);
  Put32(header.data() + kImageSizeField, static_cast<std::uint32_t>(d.imageSize));

  // The palette: colours-used entries if given, else 2^bits, never more
  // than the table holds.
  const std::uint32_t n = std::min(d.coloursUsed != 0 ? d.coloursUsed : d.fullTable, tableEntries);
  std::vector<platform::Rgb> entries(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* e = header.data() + kInfoHeaderSize + 4 * i;
    entries[i] = platform::Rgb{e[2], e[1], e[0]};
  }

  image.header = std::move(header);
  image.bits = std::move(bits);
  image.palette = std::make_unique<platform::Palette>(std::move(entries));
  image.headerSize = static_cast<std::uint16_t>(headerSize);
  return DibRefusal::None;
}

std::uint32_t InfoField(const DibImage& image, std::size_t field) {
  return image.loaded && image.header.size() >= kInfoHeaderSize ? Get32(image.header.data() + field) : 0;
}

}  // namespace

void LoadDibImage(std::string_view path, DibImage& image) {
  image = DibImage{};
  if (path.empty()) {
    image.ioResult = kIoResultEmptyPath;
    image.refusal = DibRefusal::NotOpened;
    return;
  }
  platform::File file;
  if (!OpenDibFile(path, file, image.ioResult)) {
    image.refusal = image.ioResult != 0 ? DibRefusal::NotOpened : DibRefusal::NotDib;
    return;
  }
  try {
    image.refusal = Load(file, image);
  } catch (const std::bad_alloc&) {
    image.refusal = DibRefusal::OutOfMemory;
  }
  file.Close();
  image.loaded = image.refusal == DibRefusal::None;
  if (!image.loaded) {
    // Nothing of a refused file is kept.
    image.header.clear();
    image.bits.clear();
    image.palette.reset();
    image.headerSize = 0;
  }
}

void FreeDibImage(DibImage& image) {
  if (!image.loaded) return;
  image.bits = {};
  image.header = {};
  image.palette.reset();
  image.headerSize = 0;
  image.loaded = false;
}

int DibWidth(const DibImage& image) { return static_cast<int>(InfoField(image, kWidthField)); }
int DibHeight(const DibImage& image) { return static_cast<int>(InfoField(image, kHeightField)); }
int DibBitCount(const DibImage& image) {
  return image.loaded ? Get16(image.header.data() + kBitCountField) : 0;
}

std::vector<platform::Rgb> DibColorTable(const DibImage& image) {
  std::vector<platform::Rgb> colors;
  if (!image.loaded) return colors;
  for (std::size_t at = kInfoHeaderSize; at + 4 <= image.header.size(); at += 4) {
    colors.push_back(platform::Rgb{image.header[at + 2], image.header[at + 1], image.header[at]});
  }
  return colors;
}

int DibPixelIndex(const DibImage& image, int x, int y) {
  const int width = DibWidth(image);
  const int height = DibHeight(image);
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  const unsigned bitCount = static_cast<unsigned>(DibBitCount(image));
  const std::uint64_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(width), bitCount);
  const std::uint8_t* row = image.bits.data() + static_cast<std::uint64_t>(height - 1 - y) * rowBytes;
  const unsigned perByte = 8 / bitCount;
  const unsigned shift = 8 - bitCount * (static_cast<unsigned>(x) % perByte + 1);
  return static_cast<int>((unsigned{row[static_cast<unsigned>(x) / perByte]} >> shift) & ((1u << bitCount) - 1));
}

platform::Rgb DibPixel(const DibImage& image, int x, int y) {
  const int index = DibPixelIndex(image, x, y);
  const std::size_t at = kInfoHeaderSize + 4 * static_cast<std::size_t>(index);
  if (index < 0 || at + 4 > image.header.size()) return {};
  return platform::Rgb{image.header[at + 2], image.header[at + 1], image.header[at]};
}

}  // namespace bitmaps
