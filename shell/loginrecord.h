// The students' login: who sits at which laboratory table.
#pragma once

#include <array>

namespace shell {

// Sizes of the login texts, terminating zero included.
inline constexpr int kStudentNameSize = 41;  // up to 40 characters
inline constexpr int kLoginTableNumberSize = 5;   // up to 4 characters
inline constexpr int kStudentCount = 4;

struct LoginRecord {
  // "Student # 1:" to "Student # 4:" of the login dialog, zero-terminated.
  std::array<std::array<char, kStudentNameSize>, kStudentCount> names{};
  // "Laboratory Table Number:", zero-terminated.
  std::array<char, kLoginTableNumberSize> tableNumber{};
};

}  // namespace shell
