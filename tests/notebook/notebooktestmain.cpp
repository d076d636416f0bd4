// The main of the notebook's tests: one QApplication on the offscreen
// display for the whole run. Qt's own settings and caches (a file dialog's
// last folder, font caches) go to a scratch folder removed at the end, so no
// test writes into the user's home; the documents folder is one there too.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/workingfolder.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testsupport::TempFolder home;
  for (const char* name : {"config", "data", "cache", "runtime"}) {
    std::filesystem::create_directory(home.Path() / name);
    std::filesystem::permissions(home.Path() / name, std::filesystem::perms::owner_all);
  }
  ::setenv("XDG_CONFIG_HOME", home.PathOf("config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", home.PathOf("data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", home.PathOf("cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.PathOf("runtime").c_str(), 1);
  std::filesystem::create_directory(home.Path() / "Documents");
  std::ofstream(home.Path() / "config" / "user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"" << home.PathOf("Documents") << "\"\n";
  int status = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return status;
}
