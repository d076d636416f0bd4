// Where tests save pictures of windows: the folder named by
// TALDRIS_SCREENSHOT_DIR when a person asks for them, else the test
// program's own scratch folder, removed when the program ends, so that a test
// run never writes among the sources, the build or a folder that parallel
// runs share.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/workingfolder.h"

namespace testsupport {

// The path for the picture `name`; makes the folder when it is missing.
inline std::string ShotPath(const std::string& name) {
  const char* shots = std::getenv("TALDRIS_SCREENSHOT_DIR");
  if (shots && *shots) {
    std::filesystem::create_directories(shots);
    return (std::filesystem::path(shots) / name).string();
  }
  static const TempFolder scratch;
  return scratch.PathOf(name);
}

}  // namespace testsupport
