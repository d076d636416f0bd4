// Disk faults met by the instructor's save, taken the whole way a person
// takes it: the program starts and reads its options, then the disk fills up
// or the folder turns read-only, then Log In as Supervisor, the password,
// the Startup Parameters dialog's OK and Yes to "Save New Values in
// JUPOPTS.INI?". The save must end the program after the error box and leave
// jupopts.ini and jupopts.bak as they were.
//
// The road runs in a child process, because the error box ends the program
// for real; the parent reads the child's exit code, the boxes it was shown
// (sent back through a pipe) and the files it left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "platform/constants.h"
#include "platform/file.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "tests/shell/mainwindowfixture.h"
#include "tests/support/controlids.h"

using options::DefaultPassword;
using options::LoadOptions;
using options::OptionsRecord;

namespace {

using namespace resources;

namespace fs = std::filesystem;
using Bytes = std::vector<char>;
using platform::FileOp;
using platform::test::DialogSession;
using platform::test::MessageBoxCall;

using namespace testsupport::ids;
constexpr char kSaveText[] = "Save New Values in JUPOPTS.INI?";
constexpr char kFileErrorCaption[] = "Options File Error";

std::optional<Bytes> ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// Plays the instructor's road in the child: it answers each dialog and box
// as a person would and writes one line per box shown to the pipe.
class InstructorRoad : public platform::test::ModalDriver {
 public:
  explicit InstructorRoad(int pipe) : pipe_(pipe) {}
  int OnMessageBox(const MessageBoxCall& call) override {
    // One line a box: line breaks in the text travel as blanks.
    std::string text = call.text;
    for (char& ch : text)
      if (ch == '\r' || ch == '\n') ch = ' ';
    const std::string line = call.caption + "|" + text + "|" + std::to_string(call.style) + "\n";
    if (::write(pipe_, line.data(), line.size()) < 0) std::_Exit(90);
    // "Have You Finished Logging In?" and the save question: Yes; the error box: OK.
    return call.caption == kFileErrorCaption ? platform::kIdOk : platform::kIdYes;
  }
  void OnDialog(DialogSession& s) override {
    if (s.TemplateName() == "LOGIN") {
      s.Type(kLoginName1, "Supervisor");
    } else if (s.TemplateName() == "PW_DIALOG") {
      s.Type(kPasswordField, DefaultPassword);
    } else if (s.TemplateName() == "STARTUP") {
      s.Type(kStartupTable, "42");
    } else {
      std::_Exit(91);
    }
    s.Click(platform::kIdOk);
  }

 private:
  int pipe_;
};

class SaveFaultTest : public shelltest::MainWindowTest {
 protected:
  struct Outcome {
    int exitCode = -1;
    std::vector<std::string> boxes;  // caption|text|style
  };

  // Starts the program in a child, lets `fault` strike after the start-up,
  // then takes the instructor's road to the save.
  Outcome RunRoad(const platform::FileFaultHook& fault, bool folderReadOnly) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      driver_->AllowUnusedSteps();
      InstructorRoad road(fds[1]);
      platform::test::InstallModalDriver(&road);
      platform::test::SetExitHook([](int code) { std::_Exit(code); });
      app_ = std::make_unique<shelltest::TestApplication>();
      app_->Start();
      platform::test::ProcessEvents();
      // The options are read; now the fault strikes.
      if (folderReadOnly) fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
      platform::SetFileFaultHook(fault);
      platform::test::ChooseMenu(*app_->MainWindow(), kCmLogIn);
      std::_Exit(0);  // the save went through: not what a fault should give
    }
    ::close(fds[1]);
    Outcome outcome;
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(folder_.Path(), fs::perms::owner_all, fs::perm_options::add);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      outcome.boxes.push_back(text.substr(start, end - start));
    return outcome;
  }
};

TEST_F(SaveFaultTest, InstructorSaveOnAFullDiskOrAFolderTurnedReadOnlyIsFatalAndKeepsBothFiles) {
  struct Case {
    const char* name;
    platform::FileFaultHook fault;
    bool folderReadOnly;
    int ioResult;
  };
  const Case cases[] = {
      {"disk full while writing",
       [](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; }, false, ENOSPC},
      {"disk full while forcing the record onto the disk",
       [](FileOp op, const std::string&) { return op == FileOp::Flush ? ENOSPC : 0; }, false, ENOSPC},
      // Root passes permission bits, so the hook refuses what the folder's
      // bits would refuse anyone else: every new name and every change.
      {"folder turned read-only",
       [](FileOp op, const std::string&) {
         const bool changes = op == FileOp::Create || op == FileOp::Delete || op == FileOp::Rename ||
                              op == FileOp::Link || op == FileOp::Replace;
         return changes ? EACCES : 0;
       },
       true, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A current file from an earlier save, and its backup.
    WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "7"); });
    WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "8"); });
    const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
    const std::optional<Bytes> bak = ReadBytes("jupopts.bak");
    ASSERT_TRUE(ini && bak);
    ASSERT_EQ(ini->size(), 368u);

    const Outcome outcome = RunRoad(c.fault, c.folderReadOnly);

    EXPECT_NE(outcome.exitCode, 0) << "the program went on after the failed save";
    ASSERT_EQ(outcome.boxes.size(), 3u) << ::testing::PrintToString(outcome.boxes);  // login complete, save question, error box
    EXPECT_EQ(outcome.boxes[1].substr(0, outcome.boxes[1].find('|', outcome.boxes[1].find('|') + 1)),
              std::string("Use as Defaults?|") + kSaveText);
    const std::string& fatal = outcome.boxes[2];
    EXPECT_EQ(fatal.rfind(std::string(kFileErrorCaption) + "|", 0), 0u) << fatal;
    EXPECT_NE(fatal.find("jupopts.ini"), std::string::npos) << fatal;
    EXPECT_NE(fatal.find("IOResult = " + std::to_string(c.ioResult)), std::string::npos) << fatal;
    EXPECT_EQ(fatal.substr(fatal.rfind('|') + 1), std::to_string(platform::kMbOk | platform::kMbIconStop));
    EXPECT_EQ(ReadBytes("jupopts.ini"), ini);
    EXPECT_EQ(ReadBytes("jupopts.bak"), bak);
    // Nothing of the failed save is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("jupopts")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"jupopts.bak", "jupopts.ini"}));

    // The next start reads the former options without a question.
    OptionsRecord record{};
    EXPECT_TRUE(LoadOptions(record));
    EXPECT_STREQ(record.TableNumber, "8");
  }
}

}  // namespace
