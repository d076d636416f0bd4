// Fresh, empty folders for one test, removed afterwards: a scratch folder
// beside the current one, and a working folder that is also made current
// (the program keeps its options file in the current folder).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

// A fresh folder under /tmp, removed with everything in it at the end; the
// current folder stays as it is.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/taldris-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // A test may have taken its own rights away to provoke a fault.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` in the folder.
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A TempFolder that is the current folder while it lives.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Path());
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

  // Copies the program's own data files (pictures, help texts, reminder)
  // from the folder the build placed them in.
  void AddProgramFiles(const std::filesystem::path& from) const {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".hlp" || ext == ".jup") {
        std::filesystem::copy_file(entry.path(), Path() / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }

 private:
  // Made before the folder becomes current and removed after it is left.
  TempFolder folder_;
  std::filesystem::path previous_;
};

}  // namespace testsupport
