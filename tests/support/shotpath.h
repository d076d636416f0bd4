// Where tests save pictures of windows: the folder named by
// TALDRIS_SCREENSHOT_DIR, else a folder in the system's temporary folder, so
// that a test run never leaves pictures among the sources or the build.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// The path for the picture `name`; makes the folder when it is missing.
inline std::string ShotPath(const std::string& name) {
  const char* shots = std::getenv("TALDRIS_SCREENSHOT_DIR");
  const std::filesystem::path folder =
      shots && *shots ? std::filesystem::path(shots)
                       : std::filesystem::temp_directory_path() / "taldris-shots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace testsupport
