// PNG files written without a compression library: the image data go into
// stored (uncompressed) deflate blocks inside the zlib stream. Enough for
// the program's icons, a few tens of kilobytes each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace icon {

// CRC-32 of the PNG chunks (polynomial 0xEDB88320, reflected, initial and
// final value 0xFFFFFFFF), as zlib's crc32 computes it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Adler-32 checksum that ends a zlib stream.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

// A zlib stream holding bytes in stored deflate blocks of at most 65535 bytes.
std::vector<std::uint8_t> StoredZlibStream(std::span<const std::uint8_t> bytes);

// A PNG file of an 8-bit RGBA picture: width x height pixels, rows top down,
// four bytes a pixel (red, green, blue, alpha).
std::vector<std::uint8_t> EncodeRgbaPng(int width, int height, std::span<const std::uint8_t> rgba);

// Writes bytes to a file, making its folder; false when that fails.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace icon
