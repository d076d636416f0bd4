// Reading and writing whole files byte for byte, for tests that prepare a
// file or compare what the program wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A file's contents as bytes.
using Bytes = std::vector<std::uint8_t>;

// The bytes of a record as it lies in memory, as a file written from it holds them.
template <typename Record>
Bytes BytesOf(const Record& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

// The bytes of a file, or nothing when it cannot be opened.
inline std::optional<Bytes> ReadBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The contents of a file as a string; empty when it cannot be opened.
inline std::string ReadText(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes `name` hold exactly `bytes` (a string or a byte vector); a failed
// write fails the test.
template <typename Container>
void WriteBytes(const std::filesystem::path& name, const Container& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << name;
}

}  // namespace testsupport
