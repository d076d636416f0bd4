/*
 * Builds a path from the record's folder and a file name; since the limit applies last, the name's
 * end is cut first.
 */
#include "options/optionstext.h"

namespace options {

std::string PathInOptionsDirectory(const OptionsRecord& options, std::string_view name,
                                   std::size_t limit) {
  std::string path(FieldText(options.DirectoryPath));
  if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';
  path += name;
  if (path.size() > limit) path.resize(limit);
  return path;
}

}  // namespace options
