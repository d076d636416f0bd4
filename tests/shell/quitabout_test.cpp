// The About box, the reminder box and the quit confirmation.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "shell/aboutdialog.h"
#include "shell/helpwindow.h"
#include "shell/reminderbox.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/mainwindowaccess.h"

using shell::AboutDialog;
using shell::ReminderBox;
using shell::kReminderOpenFailed;
using shell::MainWindow;

namespace {

using namespace resources;

using platform::test::ChooseMenu;
using platform::test::ProcessEvents;
using shelltest::ShellTest;
using testsupport::ShotPath;
using testsupport::MessageBoxCall;

// The caption is expected on both quit boxes, the one with the reminder's text and the plain one.
// The question belongs to the plain box, asked when no reminder can be opened.
constexpr const char* kCaption = "** Exercise Finished? **";
constexpr const char* kQuestion = "Do You Really Want to Quit this Exercise?";
// The sentence that ends a reminder box, after an empty line. It is a std::string so that the
// tests can join literals to it with +.
const std::string kClosing = "Select \"OK\" to Quit Exercise, \"Cancel\" to Continue.";

using AboutTest = ShellTest;

// The expected controls stand in the template's own order, since the loop compares them by index.
// The style is compared as a whole number, so one added or lost flag fails the test.
TEST_F(AboutTest, TemplateHoldsEveryControlInDialogUnits) {
  const platform::DialogTemplate* t = platform::FindDialog("HELP_ABOUT");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, "About This Exercise");
  EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}), (std::vector<int>{56, 54, 186, 92}));
  // Pop-up, caption, modal frame; no system menu.
  EXPECT_EQ(t->style, 0x80C00080u);
  using platform::ControlKind;
  struct Expected {
    ControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;
  };
  // Control 101 is empty in the template; the running dialog puts the version line there, as the
  // next test shows. The texts and the button that no code needs to tell apart by number have no
  // place here unless their id matches too: -1 for the fixed ones, 1 for OK.
  const Expected controls[] = {
      {ControlKind::Static, -1, "RUXA", 4, 7, 178, 11},
      {ControlKind::Static, -1, "Taldris Exercise ", 42, 35, 100, 8},
      {ControlKind::DefPushButton, 1, "&OK", 145, 66, 24, 14},
      {ControlKind::Icon, -1, "ICON_2", 28, 51, 16, 16},
      {ControlKind::Static, 101, "", 62, 46, 61, 8},
  };
  // A fatal check, because the loop below indexes the template's controls up to the length of this
  // table.
  ASSERT_EQ(t->controls.size(), std::size(controls));
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const platform::DialogControlTemplate& c = t->controls[i];
    const Expected& e = controls[i];
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_EQ(c.id, e.id) << i;
    EXPECT_EQ(c.text, e.text) << i;
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}))
        << i;
    if (c.kind == ControlKind::Static) {
      EXPECT_TRUE(c.style & platform::kCsAlignCenter) << i;
    }
  }
}

// The dialog is modal, so its script is queued before the command is chosen. The callback runs
// while ChooseMenu is still waiting, and by the time that returns the step must be used and the
// main window still alive.
TEST_F(AboutTest, AboutCommandShowsVersionLineAndOkClosesIt) {
  MainWindow& main = StartMain();
  const std::string shot = ShotPath("about-box.png");
  driver.Dialog("HELP_ABOUT", [&shot](testsupport::DialogSession& s) {
    EXPECT_EQ(s.Caption(), "About This Exercise");
    EXPECT_EQ(s.Text(101), "Version 0.75");
    EXPECT_TRUE(s.IsDefaultButton(1));
    EXPECT_TRUE(s.SaveScreenshot(shot));
    s.Click(1);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.Result(), platform::kIdOk);
  });
  ASSERT_TRUE(ChooseMenu(main, kCmAbout));
  EXPECT_TRUE(driver.AllStepsUsed());
  EXPECT_FALSE(MainDestroyed());
}

// "Version " takes 8 of the 20 characters, which leaves 12 for the number: 12 digits fit exactly,
// and of 16 digits the last four are dropped. The constructor alone builds the text, so the dialog
// is never shown.
TEST_F(AboutTest, VersionLineIsCutToTwentyCharacters) {
  struct Case {
    const char* version;
    const char* line;
  };
  const Case cases[] = {
      {"0.75", "Version 0.75"},
      {"", "Version "},
      {"123456789012", "Version 123456789012"},
      {"1234567890123456", "Version 123456789012"},
  };
  for (const Case& c : cases) {
    AboutDialog about(nullptr, c.version);
    EXPECT_STREQ(about.versionText, c.line) << c.version;
  }
}

using ReminderTest = ShellTest;

// The file's bare line feeds must come out as CR LF pairs. The box is answered with Cancel, and
// ReminderBox has to hand that answer back as its result and pass the caption and style through
// unchanged.
TEST_F(ReminderTest, TwoLinesAreFollowedByAnEmptyLineAndTheQuestion) {
  Write("two.jup", "A\nB\n");
  std::vector<MessageBoxCall> calls;
  driver.Box(platform::kIdCancel, [&calls](const MessageBoxCall& c) { calls.push_back(c); });
  EXPECT_EQ(ReminderBox(nullptr, "two.jup", "Caption", platform::kMbOkCancel | platform::kMbIconStop),
            platform::kIdCancel);
  // Stops the test when no box was shown, as calls[0] would then read past the end of the vector.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "A\r\nB\r\n\r\n" + kClosing);
  EXPECT_EQ(calls[0].caption, "Caption");
  EXPECT_EQ(calls[0].style, platform::kMbOkCancel | platform::kMbIconStop);
}

TEST_F(ReminderTest, TextIsCutAt1023Characters) {
  // Lines of 40 characters plus a line break, 42 a line.
  struct Case {
    int lines;
    const char* what;
  };
  const Case cases[] = {
      {20, "fits whole"},
      {23, "closing sentence cut part-way"},
      {24, "closing sentence cut away"},
      {200, "far longer than the buffer"},
  };
  for (const Case& c : cases) {
    // `file` is what goes to disk and `full` is the box text as it would be without a limit. The
    // two grow together, and only the line break differs.
    std::string file, full;
    for (int i = 0; i < c.lines; ++i) {
      // The letter changes from line to line, so a line lost, doubled or out of order shows up in
      // the comparison.
      std::string line(40, static_cast<char>('a' + i % 26));
      file += line + "\n";
      full += line + "\r\n";
    }
    full += "\r\n" + kClosing;
    Write("long.jup", file);
    std::string text;
    driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
    EXPECT_EQ(ReminderBox(nullptr, "long.jup", kCaption, platform::kMbOkCancel),
              platform::kIdOk);
    // substr leaves a shorter text whole, so one check serves both outcomes: 20 lines make 840 + 2
    // + 51 = 893 characters and stay complete, while 200 lines make 8400 before the closing
    // sentence and are cut.
    EXPECT_EQ(text, full.substr(0, 1023)) << c.what;
  }
}

// The reminder is cut at 1023 bytes; where that falls within a character,
// the character goes whole, and a reminder line of letters outside Latin-1
// shows as written.
TEST_F(ReminderTest, ReminderCutAt1023BytesKeepsWholeCharacters) {
  // 24 lines of 40 bytes plus "\r\n": 1008 bytes; then a line of two-byte
  // letters, of which 7 fit (14 bytes, to 1022); the 8th would end at 1024.
  std::string file, full;
  for (int i = 0; i < 24; ++i) {
    file += std::string(40, 'a') + "\n";
    full += std::string(40, 'a') + "\r\n";
  }
  std::string letters;
  for (int i = 0; i < 20; ++i) letters += "\xC5\x82";  // ł
  Write("cut.jup", file + letters + "\n");
  std::string text;
  driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
  ReminderBox(nullptr, "cut.jup", kCaption, platform::kMbOkCancel);
  // 1008 + 14 = 1022 bytes: the one byte still free would hold only half of the eighth letter, so
  // it stays unused. Nothing of the closing sentence follows.
  EXPECT_EQ(text, full + letters.substr(0, 14));
  // The escape \x81 ends before the u because u is no hex digit; a letter from a to f there would
  // be read as part of the number.
  Write("name.jup", "Hand in \xC5\x81ukasz's sheet\n");
  driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
  ReminderBox(nullptr, "name.jup", kCaption, platform::kMbOkCancel);
  EXPECT_EQ(text, "Hand in \xC5\x81ukasz's sheet\r\n\r\n" + kClosing);
}

TEST_F(ReminderTest, LongLinesDosEndingsAndBinaryBytesAreShownAsLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // The 45 characters beyond 255 are dropped and do not start a line of their own. A CR before the
  // line feed is not shown twice, a last line without a break gets one, and an empty file still
  // gives the empty line and the question. The bytes with a NUL need the explicit length 3, or the
  // string would end after the A.
  const Case cases[] = {
      {"line cut at 255", std::string(300, 'r') + "\nB\n",
       std::string(255, 'r') + "\r\nB\r\n\r\n" + kClosing},
      {"DOS line endings", "A\r\nB\r\n", "A\r\nB\r\n\r\n" + kClosing},
      {"no final line break", "A\nB", "A\r\nB\r\n\r\n" + kClosing},
      {"empty file", "", "\r\n" + kClosing},
      {"NUL and escape bytes", std::string("A\0\x1B", 3) + "\n", "A..\r\n\r\n" + kClosing},
  };
  for (const Case& c : cases) {
    Write("odd.jup", c.bytes);
    std::string text;
    driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
    ReminderBox(nullptr, "odd.jup", kCaption, platform::kMbOkCancel);
    EXPECT_EQ(text, c.text) << c.what;
  }
}

// The failure is told by the return value alone, so the caller can go on to ask the plain
// question, as the quit command does for a missing reminder.
TEST_F(ReminderTest, MissingFileGivesThreeAndNoBox) {
  EXPECT_EQ(ReminderBox(nullptr, "nowhere.jup", kCaption, platform::kMbOkCancel),
            kReminderOpenFailed);
  EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(ReminderTest, ReadErrorAfterTheOpenEndsTheTextBeforeTheQuestion) {
  Write("fails.jup", "A\nB\nC\n");
  int reads = 0;
  // Returning 0 lets an operation go ahead, so the open succeeds and only reads are counted. The
  // first read delivers line A; from the second on they fail with error 5, so B and C are missing,
  // yet the box appears and its answer is returned.
  platform::SetFileFaultHook([&reads](platform::FileOp op, const std::string&) {
    if (op != platform::FileOp::Read) return 0;
    return ++reads > 1 ? 5 : 0;
  });
  std::string text;
  driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
  EXPECT_EQ(ReminderBox(nullptr, "fails.jup", kCaption, platform::kMbOkCancel), platform::kIdOk);
  EXPECT_EQ(text, "A\r\n\r\n" + kClosing);
}

// A reminder of 4 GiB (sparse: one line, then zeros without a line break)
// kept the window without an answer while every byte was read, then showed
// a line of dots. Only its first mebibyte is read; the zeros beyond it count
// as a read that fails, so the box shows the one line and the question.
TEST_F(ReminderTest, HugeReminderFileIsReadOnlyToItsFirstMebibyte) {
  Write("sparse.jup", "Hand in your sheet\n");
  // The cast comes before the shift because 4 << 30 is 2 to the 32nd, too large for a 32-bit int.
  std::filesystem::resize_file("sparse.jup", std::uint64_t{4} << 30);
  std::string text;
  driver.Box(platform::kIdOk, [&text](const MessageBoxCall& call) { text = call.text; });
  EXPECT_EQ(ReminderBox(nullptr, "sparse.jup", kCaption, platform::kMbOkCancel), platform::kIdOk);
  EXPECT_EQ(text, "Hand in your sheet\r\n\r\n" + kClosing);
}

TEST_F(ReminderTest, ShippedReminderFitsTheBox) {
  std::string text;
  driver.Box(platform::kIdCancel, [&text](const MessageBoxCall& call) { text = call.text; });
  ReminderBox(nullptr, "reminder.jup", kCaption, platform::kMbOkCancel | platform::kMbIconStop);
  // Without a box the text is empty, and the subtraction in the substr below would wrap round to a
  // huge position and throw.
  ASSERT_FALSE(text.empty());
  EXPECT_LT(text.size(), 1023u);
  // The 4 counts the two line breaks before the closing sentence: the end of the last reminder
  // line and the empty line. Finding the sentence complete at the end shows that nothing was cut.
  EXPECT_EQ(text.substr(text.size() - kClosing.size() - 4), "\r\n\r\n" + kClosing);
  // The box itself cannot be pictured here; its text is kept beside the pictures.
  std::ofstream(ShotPath("reminder-box.txt"), std::ios::binary) << text;
}

using QuitTest = ShellTest;

// The folder and the name are joined as they stand, so C:\LAB and reminder.jup give
// C:\LABreminder.jup. Both candidate files exist with different texts, and so the box itself tells
// which one was read.
TEST_F(QuitTest, ReminderPathJoinsFolderAndNameWithoutSeparator) {
  Write("C:/LABreminder.jup", "joined\n");
  Write("C:/LAB/reminder.jup", "separated\n");
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.DirectoryPath, "C:\\LAB");
  std::strcpy(StateOf(main).options.ReminderFile, "reminder.jup");
  std::vector<std::string> opened;
  // Set after the start, so files opened while the program starts are not in the list. The hook
  // only records names and lets each operation proceed.
  platform::SetFileFaultHook([&opened](platform::FileOp op, const std::string& name) {
    if (op == platform::FileOp::OpenRead) opened.push_back(name);
    return 0;
  });
  driver.Box(platform::kIdCancel, [&main](const MessageBoxCall& call) {
    EXPECT_EQ(call.text, "joined\r\n\r\n" + kClosing);
    EXPECT_EQ(call.caption, kCaption);
    EXPECT_EQ(call.Buttons(), platform::kMbOkCancel);
    EXPECT_EQ(call.Icon(), platform::kMbIconStop);
    EXPECT_EQ(call.owner, &main);
  });
  ASSERT_TRUE(ChooseMenu(main, kCmQuit));
  // The DOS name C:\LABreminder.jup, in this system's spelling.
  EXPECT_EQ(opened, (std::vector<std::string>{"C:/LABreminder.jup"}));
  EXPECT_FALSE(MainDestroyed());
}

// A reminder that cannot be opened and an empty name must lead to the same box, now with Yes and
// No in place of OK and Cancel. Answering No keeps the window, so one program start serves both
// cases.
TEST_F(QuitTest, WithoutReminderThePlainQuestionIsAsked) {
  struct Case {
    const char* what;
    const char* directory;
    const char* reminder;
  };
  const Case cases[] = {
      {"reminder file missing", "C:\\LAB", "reminder.jup"},
      {"no reminder named", "", ""},
  };
  MainWindow& main = StartMain();
  for (const Case& c : cases) {
    std::strcpy(StateOf(main).options.DirectoryPath, c.directory);
    std::strcpy(StateOf(main).options.ReminderFile, c.reminder);
    driver.Box(platform::kIdNo, [c](const MessageBoxCall& call) {
      EXPECT_EQ(call.text, kQuestion) << c.what;
      EXPECT_EQ(call.caption, kCaption) << c.what;
      EXPECT_EQ(call.Buttons(), platform::kMbYesNo) << c.what;
      EXPECT_EQ(call.Icon(), platform::kMbIconStop) << c.what;
    });
    ASSERT_TRUE(ChooseMenu(main, kCmQuit));
    EXPECT_FALSE(MainDestroyed()) << c.what;
  }
  EXPECT_TRUE(driver.AllStepsUsed());
}

TEST_F(QuitTest, FieldsWithoutTheirZeroGiveAPathCutAt92Characters) {
  // A damaged record: the folder fills all 81 bytes and the name all 13,
  // neither ends in a zero. 81 + 13 characters are cut to 92.
  MainWindow& main = StartMain();
  std::memset(StateOf(main).options.DirectoryPath, 'd', sizeof StateOf(main).options.DirectoryPath);
  // The literal has 13 characters before its zero and the field has 13 bytes, so memcpy fills it
  // without a terminator. strcpy would write a fourteenth byte beyond the field.
  std::memcpy(StateOf(main).options.ReminderFile, "reminder.jupX", sizeof StateOf(main).options.ReminderFile);
  // The 81 folder characters leave 11 of the 92 for the name, so the last two, "pX", fall away.
  // Only this shortened name exists on disk, and the box can show its text only if the path was
  // cut exactly here.
  Write(std::string(81, 'd') + "reminder.ju", "cut path\n");
  driver.Box(platform::kIdCancel, [](const MessageBoxCall& call) {
    EXPECT_EQ(call.text, "cut path\r\n\r\n" + kClosing);
  });
  ASSERT_TRUE(ChooseMenu(main, kCmQuit));
  EXPECT_TRUE(driver.AllStepsUsed());
}

TEST_F(QuitTest, AnswersDecideWhetherTheProgramEnds) {
  struct Case {
    const char* what;
    bool reminder;
    int answer;
    bool ends;
  };
  const Case cases[] = {
      {"reminder, OK", true, platform::kIdOk, true},
      {"reminder, Cancel", true, platform::kIdCancel, false},
      {"plain question, Yes", false, platform::kIdYes, true},
      {"plain question, No", false, platform::kIdNo, false},
  };
  for (const Case& c : cases) {
    MainWindow& main = StartMain();
    // An empty name forces the plain question; the other cases rely on the reminder that the
    // default options name.
    if (!c.reminder) StateOf(main).options.ReminderFile[0] = '\0';
    ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
    ASSERT_TRUE(ChooseMenu(main, kCmHelpTakingData));
    ProcessEvents();
    ASSERT_EQ(main.HelpWindowCount(), 2) << c.what;
    driver.Box(c.answer, [c](const MessageBoxCall& call) {
      EXPECT_EQ(call.Buttons(), c.reminder ? platform::kMbOkCancel : platform::kMbYesNo) << c.what;
    });
    ASSERT_TRUE(ChooseMenu(main, kCmQuit)) << c.what;
    ProcessEvents();
    // When the program has ended, `main` refers to a window that is gone. The fixture is asked
    // instead, and `main` is used again only in the branch where the window survives.
    EXPECT_EQ(MainDestroyed(), c.ends) << c.what;
    if (c.ends) {
      // The main window takes every help window with it.
      EXPECT_TRUE(platform::test::TopLevelWindows().empty()) << c.what;
    } else {
      // The main window and its two help windows.
      EXPECT_EQ(platform::test::TopLevelWindows().size(), 3u) << c.what;
      EXPECT_EQ(main.HelpWindowCount(), 2) << c.what;
    }
    // Ends this case's program even after a refusal, so the next one starts with no windows left
    // over.
    app_.reset();
    ProcessEvents();
    EXPECT_TRUE(platform::test::TopLevelWindows().empty()) << c.what;
  }
}

// A main window that, once the message loop runs, opens two help windows and
// then asks to quit, as a person would.
class QuittingMainWindow : public MainWindow {
 public:
  // The first paint serves as the sign that the window is up. asked_ is set before the commands
  // are chosen, because the windows and the box they open may cause another paint, which would ask
  // again.
  void Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) override {
    MainWindow::Paint(dc, info);
    if (asked_) return;
    asked_ = true;
    platform::test::ChooseMenu(*this, kCmHelpGettingStarted);
    platform::test::ChooseMenu(*this, kCmHelpTakingData);
    // Comes last, so that both help windows are open when the question appears.
    platform::test::ChooseMenu(*this, kCmQuit);
  }

 private:
  bool asked_ = false;
};

class QuittingApp : public platform::Application {
 public:
  QuittingApp() : platform::Application("Menu") {}

 protected:
  void InitMainWindow() override { SetMainWindow(new QuittingMainWindow()); }
};

TEST_F(QuitTest, OkInTheRunningProgramEndsItWithExitCodeZero) {
  // Starts at -1 so that a box never shown, or one without a main window as its owner, cannot be
  // mistaken for a count of zero.
  int helpWindowsAtQuit = -1;
  driver.Box(platform::kIdOk, [&helpWindowsAtQuit](const MessageBoxCall& call) {
    if (auto* main = dynamic_cast<MainWindow*>(call.owner)) helpWindowsAtQuit = main->HelpWindowCount();
    EXPECT_EQ(call.caption, kCaption);
  });
  int code = -1;
  {
    // The inner block destroys the application before the check that no top-level window remains,
    // while MainWindowDestroyed is asked inside it, as it needs the object alive.
    QuittingApp app;
    code = app.Run();
    EXPECT_TRUE(app.MainWindowDestroyed());
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(helpWindowsAtQuit, 2);
  ProcessEvents();
  EXPECT_TRUE(platform::test::TopLevelWindows().empty());
}

}  // namespace
