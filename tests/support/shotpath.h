// Where tests save pictures of windows: the folder named by
// TALDRIS_SCREENSHOT_DIR, else the test's own current folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// The path for the picture `name`; makes the folder when it is missing.
inline std::string ShotPath(const std::string& name) {
  const char* shots = std::getenv("TALDRIS_SCREENSHOT_DIR");
  const std::filesystem::path folder =
      shots && *shots ? std::filesystem::path(shots) : std::filesystem::current_path();
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace testsupport
