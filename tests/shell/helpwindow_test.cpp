// The help windows: their cascade, the measuring of the text, the scroller
// fitted to it, the Help commands' boxes, and texts of every shape.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/constants.h"
#include "platform/scroller.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "shell/helpwindow.h"
#include "shell/textlines.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/mainwindowaccess.h"

using options::kFileNameSize;
using options::OptionsRecord;
using shell::HelpWindow;
using shell::MainWindow;
using shell::kMaxTextFileBytes;

namespace {

using namespace resources;

using platform::Size;
using platform::test::ChooseMenu;
using platform::test::ProcessEvents;
using shelltest::ShellTest;
using testsupport::ShotPath;

// A font whose text is 8 pixels a character wide and 16 pixels tall; it
// records every text it measures (drawing measures each text it draws).
struct FixedFont {
  std::vector<std::string> measured;
  void Install() {
    platform::test::SetTextExtentOverride([this](std::string_view text) {
      measured.emplace_back(text);
      return Size{8 * static_cast<int>(text.size()), 16};
    });
  }
};

using HelpWindowTest = ShellTest;

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

TEST_F(HelpWindowTest, WindowsCascadeAndTheFirstPlaceReturnsWhenAllAreClosed) {
  MainWindow& main = StartMain();
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ASSERT_TRUE(ChooseMenu(main, kCmHelpGettingStarted));
  ProcessEvents();
  std::vector<HelpWindow*> windows = HelpWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(main.HelpWindowCount(), 2);
  EXPECT_EQ(windows[0]->Position(), (platform::Point{5, 45}));
  EXPECT_EQ(windows[1]->Position(), (platform::Point{25, 65}));
  EXPECT_EQ(windows[0]->Title(), "Help - On Help");
  EXPECT_EQ(windows[1]->Title(), "Help - Getting Started");
  for (HelpWindow* w : windows) {
    EXPECT_TRUE(w->IsVisible());
    EXPECT_FALSE(w->IsMinimized());
    EXPECT_EQ(w->attr.style, 0x80FF0000u);
    EXPECT_EQ(w->attr.width, 550);
    EXPECT_EQ(w->attr.height, 400);
    EXPECT_EQ(w->classInfo.icon, "ICON_2");
    EXPECT_EQ(w->Owner(), &main);
    EXPECT_EQ(w->Parent(), &main);
  }

  for (HelpWindow* w : windows) platform::test::RequestClose(*w);
  ProcessEvents();
  EXPECT_TRUE(HelpWindows().empty());
  EXPECT_EQ(main.HelpWindowCount(), 0);

  ASSERT_TRUE(ChooseMenu(main, kCmHelpTakingData));
  ProcessEvents();
  windows = HelpWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->Position(), (platform::Point{5, 45}));
  EXPECT_EQ(windows[0]->Title(), "Help - Taking Data");
}

TEST_F(HelpWindowTest, ClosingTheFirstOfTwoPutsTheNextOneOnTheSecondPlace) {
  MainWindow& main = StartMain();
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ASSERT_TRUE(ChooseMenu(main, kCmHelpTakingData));
  platform::test::RequestClose(*HelpWindows()[0]);
  ProcessEvents();
  ASSERT_TRUE(ChooseMenu(main, kCmHelpGettingStarted));
  ProcessEvents();
  const std::vector<HelpWindow*> windows = HelpWindows();
  ASSERT_EQ(windows.size(), 2u);
  // One window is still open, so the new one takes the second place, where
  // the one still open lies too.
  EXPECT_EQ(windows[1]->Position(), (platform::Point{25, 65}));
}

// A name longer than 79 characters opens the file named by its first 79;
// until the text is measured the scroller moves a pixel a unit over 200
// units, and neither follows the thumb nor scrolls by itself.
TEST_F(HelpWindowTest, LongNameOpensItsFirst79CharactersWithTheInitialScroller) {
  const std::string longName = std::string(79, 'n') + std::string(21, 'x');
  Write(longName.substr(0, 79), "cut to fit\n");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  auto* window = new HelpWindow(&main, "Help - On Help", longName);
  EXPECT_EQ(window->FileName().size(), 79u);
  EXPECT_EQ(window->FileName(), longName.substr(0, 79));
  EXPECT_TRUE(window->fileOpened);
  EXPECT_EQ(window->Owner(), &main);
  EXPECT_EQ(window->textWidth, 0);
  EXPECT_EQ(window->textHeight, 0);
  EXPECT_EQ(window->lineHeight, 15);
  EXPECT_EQ(main.HelpWindowCount(), 1);
  EXPECT_EQ(window->Position(), (platform::Point{5, 45}));
  platform::Scroller* scroller = window->GetScroller();
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(scroller->XUnit(), 1);
  EXPECT_EQ(scroller->YUnit(), 1);
  EXPECT_EQ(scroller->XRange(), 200);
  EXPECT_EQ(scroller->YRange(), 200);
  EXPECT_FALSE(scroller->autoMode);
  EXPECT_FALSE(scroller->trackMode);
  EXPECT_TRUE(font.measured.empty());

  // Shown, it draws the text of the file the cut name names.
  ASSERT_NE(platform::Application::Current(), nullptr);
  platform::Application::Current()->MakeWindow(window)->Show(platform::kSwShowNormal);
  ProcessEvents();
  ASSERT_FALSE(font.measured.empty());
  EXPECT_EQ(font.measured.front(), "cut to fit");
  EXPECT_EQ(window->textHeight, 21);
  platform::test::RequestClose(*window);
  ProcessEvents();
  EXPECT_EQ(main.HelpWindowCount(), 0);
}

TEST_F(HelpWindowTest, ThreeLinesInASixteenPixelFontGiveTheUnitsAndRanges) {
  Write("three.hlp", "one\nthree\nseventeen\n");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.OnHelpFile, "three.hlp");
  HelpWindow* opened = OpenHelp(main, kCmHelpOnHelp);
  ASSERT_NE(opened, nullptr);
  HelpWindow& window = *opened;
  EXPECT_EQ(window.lineHeight, 21);
  EXPECT_EQ(window.textHeight, 63);
  EXPECT_EQ(window.textWidth, 8 * 9 + 20);
  platform::Scroller& scroller = *window.GetScroller();
  EXPECT_EQ(scroller.YUnit(), 10);
  EXPECT_EQ(scroller.XUnit(), 8);

  // Ranges for client sizes worked out by hand: (92 + 20 - width) / 8 and
  // (63 + 40 - height) / 10, each cut toward zero.
  struct Case {
    Size client;
    long xRange, yRange;
  };
  const Case cases[] = {
      {{300, 94}, -23, 0},  // 9 / 10 gives 0: an empty vertical bar
      {{300, 103}, -23, 0},
      {{300, 93}, -23, 1},
      {{104, 150}, 1, -4},
      {{200, 300}, -11, -19},
  };
  for (const Case& c : cases) {
    platform::test::ResizeClient(window, c.client.width, c.client.height);
    ProcessEvents();
    ASSERT_EQ(window.ClientSize(), c.client);
    EXPECT_EQ(scroller.XRange(), c.xRange) << c.client.width << "x" << c.client.height;
    EXPECT_EQ(scroller.YRange(), c.yRange) << c.client.width << "x" << c.client.height;
    EXPECT_EQ(scroller.XUnit(), 8);
    EXPECT_EQ(scroller.YUnit(), 10);
    // The bars show the ranges limited to 0 ... 32767: a range of 0 or less
    // gives an empty bar.
    for (const bool vertical : {false, true}) {
      const platform::test::ScrollBarState bar = platform::test::ScrollBar(window, vertical);
      const long range = vertical ? c.yRange : c.xRange;
      EXPECT_TRUE(bar.present);
      EXPECT_EQ(bar.minimum, 0);
      EXPECT_EQ(bar.maximum, range > 0 ? range : 0) << vertical;
      EXPECT_FALSE(bar.tracking);
    }
  }
}

TEST_F(HelpWindowTest, TextIsMeasuredOnceAndDrawnLineByLine) {
  Write("three.hlp", "one\nthree\nseventeen\n");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.OnHelpFile, "three.hlp");
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ProcessEvents();
  HelpWindow& window = *HelpWindows()[0];
  // Measured once, then drawn: each paint after that only draws the lines.
  const std::vector<std::string> lines{"one", "three", "seventeen"};
  ASSERT_GE(font.measured.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(font.measured.begin(), font.measured.begin() + 3), lines);
  EXPECT_EQ(font.measured.size() % 3, 0u);
  font.measured.clear();
  window.Invalidate(true);
  ProcessEvents();
  EXPECT_EQ(font.measured, lines);

  // The lines stand at x 20 and y 10 + k * 21: black pixels lie in each
  // line's band and nowhere between the bands.
  const platform::test::Image image = platform::test::ClientImage(window);
  auto darkInRows = [&image](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const platform::Rgb c = image.At(x, y);
        if (c.red < 128 && c.green < 128 && c.blue < 128) return true;
      }
    }
    return false;
  };
  auto darkLeftOf = [&image](int xEnd) {
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < xEnd; ++x) {
        if (image.At(x, y).red < 128) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(darkInRows(0, 10));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(darkInRows(10 + 21 * k, 10 + 21 * k + 16)) << k;
  EXPECT_FALSE(darkInRows(10 + 21 * 3, image.height));
  EXPECT_FALSE(darkLeftOf(20));
}

TEST_F(HelpWindowTest, EmptyFileOpensAWindowWithNothingInIt) {
  Write("empty.hlp", "");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.StartHelpFile, "empty.hlp");
  HelpWindow* opened = OpenHelp(main, kCmHelpGettingStarted);
  ASSERT_NE(opened, nullptr);
  HelpWindow& window = *opened;
  EXPECT_TRUE(window.IsVisible());
  EXPECT_EQ(window.textWidth, 20);
  EXPECT_EQ(window.lineHeight, 5);
  EXPECT_EQ(window.textHeight, 0);
  EXPECT_EQ(window.GetScroller()->YUnit(), 2);
  EXPECT_EQ(window.GetScroller()->XUnit(), 1);
  EXPECT_TRUE(font.measured.empty());
  const platform::test::Image image = platform::test::ClientImage(window);
  for (const platform::Rgb& c : image.pixels) ASSERT_EQ(c, (platform::Rgb{255, 255, 255}));
}

TEST_F(HelpWindowTest, HelpCommandsWithoutTheirFileShowTheirBoxAndLeaveNoWindow) {
  struct Case {
    int command;
    char (OptionsRecord::*file)[kFileNameSize];
    const char* name;  // empty: no name in the options
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {kCmHelpOnHelp, &OptionsRecord::OnHelpFile, "", "No Help Available", "On Help"},
      {kCmHelpOnHelp, &OptionsRecord::OnHelpFile, "missing.hlp", "No Help Available", "On Help"},
      {kCmHelpGettingStarted, &OptionsRecord::StartHelpFile, "", "No Help Available",
       "Getting Started"},
      {kCmHelpGettingStarted, &OptionsRecord::StartHelpFile, "missing.hlp", "No Help Available",
       "Getting Started"},
      {kCmHelpTakingData, &OptionsRecord::DataHelpFile, "", "No Help Available", "Taking Data"},
      {kCmHelpTakingData, &OptionsRecord::DataHelpFile, "missing.hlp", "No Help Available",
       "Taking Data"},
      {kCmHelpUser, &OptionsRecord::UserHelpFile, "", "No User Help Available for this Exercise",
       "User Help"},
      {kCmHelpUser, &OptionsRecord::UserHelpFile, "missing.hlp",
       "No User Help Available for this Exercise", "User Help"},
  };
  MainWindow& main = StartMain();
  // The default options name no User help.
  EXPECT_STREQ(StateOf(main).options.UserHelpFile, "");
  for (const Case& c : cases) {
    std::strcpy(StateOf(main).options.*c.file, c.name);
    driver.Box(platform::kIdOk, [&main, c](const testsupport::MessageBoxCall& call) {
      EXPECT_EQ(call.text, c.text);
      EXPECT_EQ(call.caption, c.caption);
      EXPECT_EQ(call.Buttons(), platform::kMbOk);
      EXPECT_EQ(call.Icon(), platform::kMbIconExclamation);
      EXPECT_EQ(call.owner, &main);
    });
    ASSERT_TRUE(ChooseMenu(main, c.command));
    ProcessEvents();
    EXPECT_TRUE(HelpWindows().empty()) << c.caption << " " << c.name;
    EXPECT_EQ(main.HelpWindowCount(), 0) << c.caption << " " << c.name;
    EXPECT_EQ(platform::test::TopLevelWindows().size(), 1u);
  }
  EXPECT_TRUE(driver.AllStepsUsed());
}

TEST_F(HelpWindowTest, NameWithAFolderIsOpenedAsItStandsWithoutTheDirectoryPath) {
  Write("docs/on.hlp", "from docs\n");
  Write("lab/docs/on.hlp", "from the directory path\n");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.DirectoryPath, "lab\\");
  std::strcpy(StateOf(main).options.OnHelpFile, "docs\\on.hlp");
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ProcessEvents();
  ASSERT_EQ(HelpWindows().size(), 1u);
  EXPECT_EQ(HelpWindows()[0]->FileName(), "docs\\on.hlp");
  ASSERT_FALSE(font.measured.empty());
  EXPECT_EQ(font.measured.front(), "from docs");
}

TEST_F(HelpWindowTest, MinimizedWindowKeepsItsScrollerUntilRestored) {
  Write("three.hlp", "one\nthree\nseventeen\n");
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.OnHelpFile, "three.hlp");
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ProcessEvents();
  HelpWindow& window = *HelpWindows()[0];
  platform::Scroller& scroller = *window.GetScroller();
  const long xRange = scroller.XRange();
  const long yRange = scroller.YRange();
  // Ranges no size of the window would give, to see whether they are redone.
  scroller.SetRange(1234, 5678);
  platform::test::Minimize(window);
  ProcessEvents();
  ASSERT_TRUE(window.IsMinimized());
  EXPECT_EQ(scroller.XRange(), 1234);
  EXPECT_EQ(scroller.YRange(), 5678);
  platform::test::Restore(window);
  ProcessEvents();
  EXPECT_EQ(scroller.XRange(), xRange);
  EXPECT_EQ(scroller.YRange(), yRange);
}

// Text files of awkward shapes: each must open, measure and draw.
TEST_F(HelpWindowTest, AwkwardFilesAreShownAsTheirLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string head(255, 'w');
  static constexpr char kBinary[] = "\x7F" "ELF\x02\x01\x00\x00\x1B[0m\n\x89PNG\r\n\x1A\n";
  const Case cases[] = {
      {"line longer than 255", head + std::string(700, 'z') + "\nnext\n", {head, "next"}},
      {"no final line break", "first\nlast", {"first", "last"}},
      {"DOS line endings", "first\r\nsecond\r\n", {"first", "second"}},
      {"binary bytes", std::string(kBinary, sizeof kBinary - 1), {".ELF.....[0m", ".PNG", "."}},
  };
  for (const Case& c : cases) {
    Write("odd.hlp", c.bytes);
    FixedFont font;
    font.Install();
    MainWindow& main = app_ ? Main() : StartMain();
    std::strcpy(StateOf(main).options.DataHelpFile, "odd.hlp");
    ASSERT_TRUE(ChooseMenu(main, kCmHelpTakingData)) << c.what;
    ProcessEvents();
    ASSERT_EQ(HelpWindows().size(), 1u) << c.what;
    HelpWindow& window = *HelpWindows()[0];
    const int n = static_cast<int>(c.lines.size());
    EXPECT_EQ(window.textHeight, n * 21) << c.what;
    ASSERT_GE(font.measured.size(), c.lines.size()) << c.what;
    EXPECT_EQ(std::vector<std::string>(font.measured.begin(), font.measured.begin() + n), c.lines)
        << c.what;
    platform::test::RequestClose(window);
    ProcessEvents();
    platform::test::SetTextExtentOverride(nullptr);
  }
}

TEST_F(HelpWindowTest, DosLineEndingsDrawTheSamePictureAsUnixOnes) {
  const std::string text = "Io\tEuropa\nGanymede and Callisto\n\nThe end";
  std::string dos;
  for (const char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Write("unix.hlp", text);
  Write("dos.hlp", dos);
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.OnHelpFile, "unix.hlp");
  std::strcpy(StateOf(main).options.StartHelpFile, "dos.hlp");
  ASSERT_TRUE(ChooseMenu(main, kCmHelpOnHelp));
  ASSERT_TRUE(ChooseMenu(main, kCmHelpGettingStarted));
  ProcessEvents();
  const std::vector<HelpWindow*> windows = HelpWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]->textHeight, windows[1]->textHeight);
  EXPECT_EQ(windows[0]->textWidth, windows[1]->textWidth);
  const platform::test::Image unix = platform::test::ClientImage(*windows[0]);
  const platform::test::Image dosImage = platform::test::ClientImage(*windows[1]);
  ASSERT_EQ(unix.width, dosImage.width);
  ASSERT_EQ(unix.height, dosImage.height);
  EXPECT_TRUE(unix.pixels == dosImage.pixels);
  // Something was drawn at all.
  int dark = 0;
  for (const platform::Rgb& c : unix.pixels) dark += c.red < 128;
  EXPECT_GT(dark, 100);
}

TEST_F(HelpWindowTest, ReadErrorAfterTheOpenEndsTheTextWithoutStopping) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
  Write("fails.hlp", text);
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.DataHelpFile, "fails.hlp");
  int reads = 0;
  platform::SetFileFaultHook([&reads](platform::FileOp op, const std::string&) {
    if (op != platform::FileOp::Read) return 0;
    return ++reads > 4 ? 5 : 0;  // EIO from the fifth line on
  });
  HelpWindow* opened = OpenHelp(main, kCmHelpTakingData);
  ASSERT_NE(opened, nullptr);
  HelpWindow& window = *opened;
  EXPECT_EQ(window.textHeight, 4 * 21);
  // Later paints fail at once and draw nothing more; the window stays.
  font.measured.clear();
  window.Invalidate(true);
  ProcessEvents();
  EXPECT_TRUE(font.measured.empty());
  EXPECT_TRUE(window.IsVisible());
  // Once the disk recovers the text is drawn again.
  platform::SetFileFaultHook(nullptr);
  window.Invalidate(true);
  ProcessEvents();
  EXPECT_EQ(font.measured.size(), 10u);
}

TEST_F(HelpWindowTest, HugeFileIsMeasuredOnceInMemoryBoundedByTheWindow) {
  // 256 MB of 64-byte lines, of which the first mebibyte is read: 16,384
  // lines.
  constexpr int kLinesPerBlock = 1024;
  constexpr int kBlocks = 4096;
  std::string block;
  for (int i = 0; i < kLinesPerBlock; ++i) {
    std::string line = "Line " + std::to_string(i) + " of a help text far too long to read";
    line.resize(63, '.');
    block += line + "\n";
  }
  {
    std::ofstream out("huge.hlp", std::ios::binary);
    for (int b = 0; b < kBlocks; ++b) out.write(block.data(), static_cast<long>(block.size()));
  }
  long extents = 0;
  platform::test::SetTextExtentOverride([&extents](std::string_view text) {
    ++extents;
    return Size{8 * static_cast<int>(text.size()), 16};
  });
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.UserHelpFile, "huge.hlp");
  // The peak from here on, against what the program holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long residentKb = StatusKb("VmRSS");
  ASSERT_TRUE(ChooseMenu(main, kCmHelpUser));
  ProcessEvents();
  const long peakKb = StatusKb("VmHWM");
  ASSERT_EQ(HelpWindows().size(), 1u);
  HelpWindow& window = *HelpWindows()[0];
  const long lines = static_cast<long>(kMaxTextFileBytes / 64);
  EXPECT_EQ(window.textHeight, lines * 21);
  EXPECT_EQ(window.textWidth, 8 * 63 + 20);
  EXPECT_GE(extents, lines);
  // Reading leaves the memory where it was, give or take the platform's own
  // buffers.
  ASSERT_GT(residentKb, 0);
  EXPECT_LT(peakKb - residentKb, 8 * 1024) << "peak " << peakKb << " kB, before " << residentKb;

  // A repaint draws only the lines the window shows, at the top and at the
  // farthest place the scroll bar reaches.
  const long visibleLines = window.ClientSize().height / 21 + 2;
  for (const long position : {0L, 32767L}) {
    window.GetScroller()->ScrollTo(0, position);
    extents = 0;
    window.Invalidate(true);
    ProcessEvents();
    EXPECT_GT(extents, 0) << position;
    EXPECT_LE(extents, visibleLines) << position;
  }
}

// A help file of 4 GiB (sparse: one line, then zeros without a line break)
// froze the window while every byte was read. Only its first mebibyte is
// read; the zeros beyond it count as a read that fails, so the text is the
// one line before them.
TEST_F(HelpWindowTest, HugeHelpFileIsReadOnlyToItsFirstMebibyte) {
  Write("sparse.hlp", "The only line\n");
  std::filesystem::resize_file("sparse.hlp", std::uint64_t{4} << 30);
  FixedFont font;
  font.Install();
  MainWindow& main = StartMain();
  std::strcpy(StateOf(main).options.DataHelpFile, "sparse.hlp");
  HelpWindow* opened = OpenHelp(main, kCmHelpTakingData);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->textHeight, 1 * 21);
  EXPECT_EQ(opened->textWidth, 8 * 13 + 20);
  // Measured, then drawn: the one line each time, nothing after it.
  ASSERT_GE(font.measured.size(), 2u);
  for (const std::string& text : font.measured) EXPECT_EQ(text, "The only line");
  EXPECT_TRUE(opened->IsVisible());
}

TEST_F(HelpWindowTest, TakingDataTextFitsTheWindowWidth) {
  MainWindow& main = StartMain();
  HelpWindow* opened = OpenHelp(main, kCmHelpTakingData);
  ASSERT_NE(opened, nullptr);
  HelpWindow& window = *opened;
  EXPECT_EQ(window.FileName(), "jupdata.hlp");
  EXPECT_GT(window.textHeight, window.ClientSize().height);
  // The widest line and its margins fit without scrolling sideways.
  EXPECT_LE(window.textWidth + 20, window.ClientSize().width);
  EXPECT_LT(window.GetScroller()->XRange(), 0);
  EXPECT_GT(window.GetScroller()->YRange(), 0);
  EXPECT_TRUE(platform::test::SaveScreenshot(window, ShotPath("help-taking-data.png")));
  // The thumb dragged three quarters of the way down and let go: the view
  // moves to the worked example.
  const platform::test::Image top = platform::test::ClientImage(window);
  const int target = static_cast<int>(window.GetScroller()->YRange() * 3 / 4);
  platform::test::DragScrollBar(window, true, target);
  ProcessEvents();
  EXPECT_EQ(window.GetScroller()->YPos(), target);
  EXPECT_FALSE(platform::test::ClientImage(window).pixels == top.pixels);
  EXPECT_TRUE(platform::test::SaveScreenshot(window, ShotPath("help-taking-data-scrolled.png")));
}

TEST_F(HelpWindowTest, EveryShippedTextFitsTheWindowWidth) {
  MainWindow& main = StartMain();
  for (const int command : {kCmHelpOnHelp, kCmHelpGettingStarted, kCmHelpTakingData}) {
    ASSERT_TRUE(ChooseMenu(main, command));
  }
  ProcessEvents();
  const std::vector<HelpWindow*> windows = HelpWindows();
  ASSERT_EQ(windows.size(), 3u);
  for (HelpWindow* w : windows) {
    EXPECT_GT(w->textHeight, 0) << w->FileName();
    EXPECT_LE(w->textWidth + 20, w->ClientSize().width) << w->FileName();
  }
  EXPECT_TRUE(platform::test::SaveScreenshot(*windows[0], ShotPath("help-on-help.png")));
  EXPECT_TRUE(platform::test::SaveScreenshot(*windows[1], ShotPath("help-getting-started.png")));
}

}  // namespace
