// Files that are not files of data, named where the program reads a help
// text, the reminder, a picture or its options: a device that never ends
// (/dev/zero), a named pipe that nobody writes (its open would wait) and a
// directory. Each reader must refuse them as files that cannot be read, with
// the boxes a failed open gets, and never freeze the program. Each case runs
// the program in a child process under a time limit, so a reader that hangs
// fails its case instead of the whole run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/mainwindowaccess.h"

using shell::MainWindow;

namespace {

using namespace resources;

namespace fs = std::filesystem;
using platform::test::ChooseMenu;
using platform::test::ProcessEvents;
using shelltest::ShellTest;

// The error numbers a refused file reports: a directory gives the system's
// EISDIR; a device or a named pipe gives ENXIO ("no such device or
// address"), the number the file layer chose for them.
constexpr int kDirectoryError = 21;
constexpr int kDeviceOrPipeError = 6;

// The longest a case may take; a reader that hangs is stopped after it.
constexpr std::chrono::seconds kCaseLimit{15};

// Reports every box the program shows, as "caption|text", and answers it as
// a person who wants to go on would: OK, No or Cancel.
class ReportingDriver : public platform::test::ModalDriver {
 public:
  explicit ReportingDriver(int fd) : fd_(fd) {}
  int OnMessageBox(const platform::test::MessageBoxCall& call) override {
    testsupport::ReportLine(fd_, call.caption + "|" + call.text);
    switch (call.Buttons()) {
      case platform::kMbYesNo:
        return platform::kIdNo;
      case platform::kMbOkCancel:
        return platform::kIdCancel;
      default:
        return platform::kIdOk;
    }
  }
  void OnDialog(platform::test::DialogSession&) override { testsupport::ReportLine(fd_, "dialog"); }

 private:
  int fd_;
};

// A file that is not a file of data, and how it is made under a name.
struct Special {
  const char* kind;
  const char* name;  // the name the options give
  int error;         // the error number its open reports
};
const Special kSpecials[] = {
    {"a device that never ends", "/dev/zero", kDeviceOrPipeError},
    {"a named pipe", "fifo", kDeviceOrPipeError},
    {"a directory", "folder", kDirectoryError},
};

// Puts the special file under `name` in the working folder (for /dev/zero a
// link to it, as the options file can only be named jupopts.ini).
void Make(const Special& s, const std::string& name) {
  const std::string kind = s.kind;
  if (kind == "a named pipe") {
    ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
  } else if (kind == "a directory") {
    ASSERT_TRUE(fs::create_directory(name));
  } else if (name != s.name) {
    ASSERT_EQ(::symlink(s.name, name.c_str()), 0);
  }
}

struct Reader {
  const char* name;
  // Whether the special file is the options file itself.
  bool optionsFile;
  // Points the options at the file and does what makes the program read it.
  std::function<void(MainWindow&, const std::string& file)> read;
  // The boxes the program shows for a file whose open fails with `error`.
  std::function<std::vector<std::string>(const std::string& file, int error)> boxes;
};

const Reader kReaders[] = {
    {"User help", false,
     [](MainWindow& main, const std::string& file) {
       std::strcpy(StateOf(main).options.UserHelpFile, file.c_str());
       ChooseMenu(main, kCmHelpUser);
       ProcessEvents();
     },
     [](const std::string&, int) {
       return std::vector<std::string>{"User Help|No User Help Available for this Exercise"};
     }},
    {"reminder", false,
     [](MainWindow& main, const std::string& file) {
       std::strcpy(StateOf(main).options.DirectoryPath, "");
       std::strcpy(StateOf(main).options.ReminderFile, file.c_str());
       ChooseMenu(main, kCmQuit);
       ProcessEvents();
     },
     [](const std::string&, int) {
       return std::vector<std::string>{"** Exercise Finished? **|Do You Really Want to Quit this Exercise?"};
     }},
    {"logo bitmap", false,
     [](MainWindow& main, const std::string& file) {
       std::strcpy(StateOf(main).options.DirectoryPath, "");
       std::strcpy(StateOf(main).options.LogoBitmap256, file.c_str());
       std::strcpy(StateOf(main).options.LogoBitmap16, file.c_str());
       main.Invalidate();
       ProcessEvents();
     },
     [](const std::string& file, int error) {
       // The box's line breaks are reported as blanks.
       return std::vector<std::string>{"BMP File Error|Cannot Locate File   " + file +
                                       "  IOResult = " + std::to_string(error)};
     }},
    {"options file", true, [](MainWindow&, const std::string&) {},
     [](const std::string&, int error) {
       // Not readable means the defaults, written out at once; only where
       // nothing can take the name's place (a directory) is the save fatal.
       if (error != kDirectoryError) return std::vector<std::string>{};
       return std::vector<std::string>{"Options File Error|IOResult = 21"};
     }},
};

using SpecialFilesTest = ShellTest;

TEST_F(SpecialFilesTest, HelpOrReminderFileThatNeverEndsOrBlocksDoesNotFreezeTheProgram) {
  for (const Reader& reader : kReaders) {
    for (const Special& special : kSpecials) {
      SCOPED_TRACE(std::string(reader.name) + " is " + special.kind);
      const std::string name = reader.optionsFile ? "jupopts.ini" : special.name;
      fs::remove_all("jupopts.ini");
      fs::remove_all("jupopts.bak");
      if (name != "/dev/zero") Make(special, name);

      const testsupport::ChildOutcome outcome = testsupport::RunInChild(
          [&](int fd) {
            ReportingDriver reporting(fd);
            platform::test::InstallModalDriver(&reporting);
            platform::test::SetExitHook([fd](int code) {
              testsupport::ReportLine(fd, "exit " + std::to_string(code));
              std::_Exit(code);
            });
            StartProgram();
            if (app_->MainWindow() == nullptr) return;
            reader.read(Main(), special.name);
            testsupport::ReportLine(fd, "running, help windows " + std::to_string(HelpWindows().size()));
          },
          kCaseLimit);

      EXPECT_TRUE(outcome.finished) << "the program froze";
      std::vector<std::string> expected = reader.boxes(special.name, special.error);
      const bool fatal = reader.optionsFile && special.error == kDirectoryError;
      expected.push_back(fatal ? "exit 1" : "running, help windows 0");
      // The fatal box is known by its caption and its I/O result; its
      // wording says which step failed.
      std::vector<std::string> lines = outcome.lines;
      for (std::string& line : lines) {
        const std::size_t io = line.rfind("IOResult = ");
        if (line.starts_with("Options File Error|") && io != std::string::npos)
          line = "Options File Error|" + line.substr(io);
      }
      EXPECT_EQ(lines, expected);

      struct stat info {};
      if (reader.optionsFile && !fatal) {
        // The special file's name now holds the defaults.
        ASSERT_EQ(::lstat("jupopts.ini", &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 368);
      } else if (name != "/dev/zero") {
        // The special file is still there as it was.
        ASSERT_EQ(::lstat(name.c_str(), &info), 0);
        EXPECT_EQ(S_ISDIR(info.st_mode), special.error == kDirectoryError);
      }
      fs::remove_all(name == "/dev/zero" ? "jupopts.ini" : name);
    }
  }
}

}  // namespace
