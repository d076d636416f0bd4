// A fresh, empty current folder for one test, removed afterwards; the
// program keeps its options file in the current folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class WorkingFolder {
 public:
  WorkingFolder() {
    char pattern[] = "/tmp/taldris-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Copies the program's own data files (pictures, help texts, reminder)
  // from the folder the build placed them in.
  void AddProgramFiles(const std::filesystem::path& from) const {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".hlp" || ext == ".jup") {
        std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace testsupport
