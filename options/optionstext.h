// Reading the options record's texts: a field's text that never runs past
// the field, and a file's path in the options' directory.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "options/optionsrecord.h"

namespace options {

// The text of a zero-terminated field of the record: up to its terminator,
// or the whole field when it has none.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return {field, ::strnlen(field, N)};
}

// The path of `name` in the options' directory: the directory path, a "\"
// unless the path is empty or ends in ":" or "\", and the name; at most
// `limit` characters of it.
std::string PathInOptionsDirectory(const OptionsRecord& options, std::string_view name,
                                   std::size_t limit = std::string::npos);

}  // namespace options
