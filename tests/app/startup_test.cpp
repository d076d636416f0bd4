// The program's start: the options file in the current folder, the main
// window and its menu as they stand before the login.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/exerciseapplication.h"
#include "options/optionsrecord.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "shell/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/mainwindowaccess.h"
#include "tests/support/programfixture.h"
#include "tests/support/scripteddriver.h"

using app::ExerciseApplication;
using shell::MainWindow;
using options::OptionsRecord;

namespace {

using namespace resources;

namespace fs = std::filesystem;
using platform::test::ProgramExit;
using testsupport::Bytes;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Each test runs in a fresh folder of its own that holds the program's
// pictures, and makes its own application object.
class StartupTest : public testsupport::ProgramTest {
 protected:
  // Runs before the test body, so a body only adds the options files its own case needs, and does
  // that before it calls Start.
  void SetUp() override { AddProgramFiles(); }
};

// The cast is unchecked, and a null main window stays null. Callers dereference the result, so
// they may use it only between a Start that made the window and the window's destruction.
MainWindow* MainOf(ExerciseApplication& app) { return static_cast<MainWindow*>(app.MainWindow()); }

TEST_F(StartupTest, EmptyFolderStartsSilentlyAndWritesTheDefaults) {
  testsupport::ScriptedDriver driver;  // no step: any message box fails the test
  ExerciseApplication app("Menu");
  app.Start();
  platform::test::ProcessEvents();
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_EQ(app.Name(), "Menu");

  // A missing file becomes an empty block of bytes, so it shows up as size 0 in the next check
  // instead of failing here.
  const Bytes ini = ReadBytes("jupopts.ini").value_or(Bytes{});
  // This must be an ASSERT: the memcpy below takes sizeof stored bytes out of the block, and a
  // shorter file would be read past its end.
  ASSERT_EQ(ini.size(), 368u);
  OptionsRecord stored;
  std::memcpy(&stored, ini.data(), sizeof stored);
  EXPECT_STREQ(stored.Version, "0.75");
  EXPECT_EQ(stored.PasswordLength, 4);
  const unsigned char mirk[] = {'M', 'I', 'R', 'K'};
  // The code is stored as 255 minus each character: 'M' is 77 and gives 178, 'I' 73 gives 182, 'R'
  // 82 gives 173 and 'K' 75 gives 180. The index is printed on failure to show which byte is off.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stored.PasswordCode[i], 255 - mirk[i]) << i;
  EXPECT_EQ(stored.PercentCloudy, 10);
  EXPECT_EQ(stored.IdentifyMoon, 1);
  EXPECT_EQ(stored.ShowDistance, 1);
  EXPECT_EQ(stored.IncludeClouds, 1);
  EXPECT_EQ(stored.AllowRestart, 1);
  EXPECT_FALSE(fs::exists("jupopts.bak"));
  // The record in the main window must equal the file in all its bytes, including any that the
  // field checks above leave out.
  EXPECT_EQ(std::memcmp(&stored, &StateOf(*MainOf(app)).options, sizeof stored), 0);
}

TEST_F(StartupTest, MainWindowHasItsTitleSizeAndMenu) {
  testsupport::ScriptedDriver driver;
  ExerciseApplication app("Menu");
  app.Start();
  platform::test::ProcessEvents();
  MainWindow& main = *MainOf(app);
  EXPECT_EQ(main.Title(), "RUXA Exercise - Taldris");
  EXPECT_EQ(main.ClientSize(), (platform::Size{635, 436}));
  EXPECT_EQ(main.attr.style, 0x80C40000u);
  EXPECT_EQ(main.Position(), (platform::Point{0, 0}));
  EXPECT_FALSE(StateOf(main).loggedIn);
  EXPECT_FALSE(StateOf(main).started);
  EXPECT_EQ(StateOf(main).observationWindow, nullptr);

  EXPECT_EQ(platform::test::MenuBarTexts(main),
            (std::vector<std::string>{"&Log In... ", "&Start", "&Quit", "&Help"}));
  struct Item {
    int id;
    const char* text;
    bool enabled;
  };
  // Before the login &Start is the one grayed entry of this table; the login itself, quitting and
  // the help commands can be used at once.
  const Item items[] = {
      {kCmLogIn, "&Log In... ", true},          {kCmStart, "&Start", false},
      {kCmQuit, "&Quit", true},                 {kCmHelpOnHelp, "On &Help", true},
      {kCmHelpGettingStarted, "Getting &Started", true},
      {kCmHelpTakingData, "Taking &Data", true}, {kCmHelpUser, "&User", true},
      {kCmAbout, "&About This Exercise", true},
  };
  // Items are looked up by command id, which reaches the entries inside the help menu that the
  // list of the menu bar's texts does not show.
  for (const Item& item : items) {
    EXPECT_EQ(platform::test::MenuItemText(main, item.id), item.text) << item.id;
    EXPECT_EQ(main.IsMenuItemEnabled(item.id), item.enabled) << item.id;
  }
  // A grayed command cannot be chosen.
  EXPECT_FALSE(platform::test::ChooseMenu(main, kCmStart));
}

TEST_F(StartupTest, TableNumberOfTheOptionsGoesIntoTheLogin) {
  // The record starts as all zeros, so the fields not set here are zero and the names are empty.
  // The version has to be the current one, or the start would ask about it, and the driver below
  // has no answer ready.
  OptionsRecord record{};
  std::strcpy(record.Version, "0.75");
  std::strcpy(record.TableNumber, "12");
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  WriteBytes("jupopts.ini", bytes);
  testsupport::ScriptedDriver driver;
  ExerciseApplication app("Menu");
  app.Start();
  EXPECT_STREQ(StateOf(*MainOf(app)).login.tableNumber.data(), "12");
  // Only the table number passes from the options into the login; the names must still be empty.
  for (const auto& name : StateOf(*MainOf(app)).login.names) EXPECT_STREQ(name.data(), "");
  // A current file is read, not rewritten.
  EXPECT_EQ(ReadBytes("jupopts.ini"), bytes);
}

TEST_F(StartupTest, ObsoleteFileRefusedEndsWithCodeZeroBeforeAnyWindow) {
  // The old file has the full length of 368 bytes, so the version text is what makes it obsolete,
  // not its size. The zero behind the four characters ends the string.
  Bytes old(368, 0);
  std::memcpy(old.data(), "0.74", 4);
  WriteBytes("jupopts.ini", old);
  // A backup that exists beforehand shows whether the refused start touches it; its three bytes
  // are compared at the end.
  WriteBytes("jupopts.bak", std::string("bak"));
  testsupport::ScriptedDriver driver;
  driver.Box(platform::kIdNo, [](const testsupport::MessageBoxCall& call) {
    EXPECT_EQ(call.caption, "Version Error");
    EXPECT_EQ(call.owner, nullptr);
  });
  ExerciseApplication app("Menu");
  try {
    app.Start();
    // Reached only if Start returns. The expected way out is the ProgramExit thrown from inside
    // it, which carries the exit code.
    FAIL() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_TRUE(platform::test::TopLevelWindows().empty());
  EXPECT_EQ(ReadBytes("jupopts.ini"), old);
  EXPECT_EQ(ReadBytes("jupopts.bak"), (Bytes{'b', 'a', 'k'}));
}

// Saves that were killed left their new files beside jupopts.ini, and they
// piled up. At start the program removes those that can only be such
// leftovers; whatever else lies under such a name stays.
TEST_F(StartupTest, LeftoverFilesOfKilledSavesAreRemovedAtStart) {
  using namespace std::chrono_literals;
  // One clock reading serves all files, so their ages are measured from the same moment. It is the
  // file clock, because last_write_time takes that clock's time points.
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* name;
    std::size_t bytes;
    fs::file_time_type::duration age;
    bool removed;
  };
  // The pairs lie close to the limits: 61 minutes is old enough and 10 minutes is not, 368 bytes
  // may go and 369 may not. The names that stay have five or seven characters in the middle, an
  // underscore, another ending or another beginning.
  const Case files[] = {
      {"jupopts-Ab3dE9.tmp", 368, 2h, true},
      {"jupopts-000000.tmp", 0, 61min, true},  // killed before it was written
      {"jupopts-zzzzzz.tmp", 100, 30 * 24h, true},
      {"jupopts-Young1.tmp", 368, 10min, false},  // another copy's save in progress
      {"jupopts-Big123.tmp", 369, 2h, false},     // more than a record
      {"jupopts-ABCDE.tmp", 368, 2h, false},      // not a name a save makes
      {"jupopts-ABCDEFG.tmp", 368, 2h, false},
      {"jupopts-AB_DEF.tmp", 368, 2h, false},
      {"jupopts-ABCDEF.bak", 368, 2h, false},
      {"other-ABCDEF.tmp", 368, 2h, false},
  };
  for (const Case& c : files) {
    WriteBytes(c.name, Bytes(c.bytes, 0x41));
    // Setting the time has to follow the writing, which would otherwise set it back to the
    // present.
    fs::last_write_time(c.name, now - c.age);
  }
  // Names that are no regular file: a link (to an old file), a directory, a
  // named pipe.
  WriteBytes("precious.txt", std::string("keep me"));
  // The target is aged, and its 7 bytes are below the size limit, so age or size seen through the
  // link would not spare it. What must keep the link is that it is a link.
  fs::last_write_time("precious.txt", now - 2h);
  fs::create_symlink("precious.txt", "jupopts-Link12.tmp");
  fs::create_directory("jupopts-Dir123.tmp");
  fs::last_write_time("jupopts-Dir123.tmp", now - 2h);
  // An ordinary open for reading waits on a pipe that has no writer, so a start that opened this
  // one that way would hang here.
  ASSERT_EQ(::mkfifo("jupopts-Fifo12.tmp", 0600), 0);
  std::vector<std::string> kept = {"jupopts-Link12.tmp", "jupopts-Dir123.tmp", "jupopts-Fifo12.tmp"};
  // Another user's file, where this user may give one away.
  WriteBytes("jupopts-Other1.tmp", Bytes(368, 0x41));
  fs::last_write_time("jupopts-Other1.tmp", now - 2h);
  // Giving a file away usually needs special rights. Where it fails, the file still belongs to
  // this user and looks like a true leftover, so it is taken out of the test instead of being
  // expected to stay.
  if (::chown("jupopts-Other1.tmp", 65534, 65534) == 0) {
    kept.push_back("jupopts-Other1.tmp");
  } else {
    fs::remove("jupopts-Other1.tmp");
  }

  testsupport::ScriptedDriver driver;
  ExerciseApplication app("Menu");
  app.Start();
  platform::test::ProcessEvents();
  ASSERT_NE(app.MainWindow(), nullptr);
  for (const Case& c : files) EXPECT_EQ(fs::exists(c.name), !c.removed) << c.name;
  for (const std::string& name : kept) {
    // symlink_status looks at the name itself and does not follow a link, so this checks the link
    // and not its target.
    EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
  }
  EXPECT_TRUE(fs::is_symlink("jupopts-Link12.tmp"));
  EXPECT_EQ(ReadBytes("precious.txt"), (Bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  // The start's own save left nothing behind.
  EXPECT_EQ(ReadBytes("jupopts.ini").value_or(Bytes{}).size(), 368u);
  // Comparing whole sets also finds names nobody listed, such as a temporary file of the start's
  // own save. Six of the table's files are expected, plus the three or four in kept;
  // other-ABCDEF.tmp has another prefix and is checked only in the loop above.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("jupopts-")) left.insert(name);
  }
  std::set<std::string> wanted(kept.begin(), kept.end());
  for (const Case& c : files) {
    if (!c.removed && std::string_view(c.name).starts_with("jupopts-")) wanted.insert(c.name);
  }
  EXPECT_EQ(left, wanted);
}

TEST_F(StartupTest, QuitAsksAndYesEndsTheProgram) {
  testsupport::ScriptedDriver driver;
  // The answers are used in this order: the first choice of Quit gets No and leaves the window,
  // the second gets Yes and destroys it.
  driver.Box(platform::kIdNo).Box(platform::kIdYes);
  ExerciseApplication app("Menu");
  app.Start();
  ASSERT_TRUE(platform::test::ChooseMenu(*app.MainWindow(), kCmQuit));
  EXPECT_FALSE(app.MainWindowDestroyed());
  ASSERT_TRUE(platform::test::ChooseMenu(*app.MainWindow(), kCmQuit));
  EXPECT_TRUE(app.MainWindowDestroyed());
  // The application must give up its pointer together with the window, so that nobody reaches a
  // destroyed window through it.
  EXPECT_EQ(app.MainWindow(), nullptr);
  platform::test::ProcessEvents();
  EXPECT_TRUE(platform::test::TopLevelWindows().empty());
}

}  // namespace
