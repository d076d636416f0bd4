// Paint and size messages: when they come, and what the erase does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/displaycontext.h"
#include "platform/messagebox.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/support/scripteddriver.h"

namespace {

using namespace platform;

// Counts paints and records each size message.
class Recorder : public Window {
 public:
  explicit Recorder(bool redrawOnSize = true) : Window(nullptr, "recorder") {
    attr.style = 0x80FF0000u & ~(kWsVScroll | kWsHScroll);
    attr.x = attr.y = 0;
    attr.width = 200;
    attr.height = 120;
    classInfo.redrawOnSize = redrawOnSize;
    BindMessage(kWmSize, [this](Message& m) {
      sizes.push_back({m.wParam, MessageX(m), MessageY(m)});
      DefaultMessage(m);
    });
  }
  struct SizeMessage {
    std::uint32_t type;
    int width, height;
    friend bool operator==(const SizeMessage&, const SizeMessage&) = default;
  };
  int paints = 0;
  std::vector<bool> erased;
  std::vector<SizeMessage> sizes;
  bool boxInPaint = false;

 protected:
  void Paint(DisplayContext& dc, const PaintInfo& info) override {
    ++paints;
    erased.push_back(info.erased);
    EXPECT_EQ(info.area, (Rect{0, 0, ClientSize().width, ClientSize().height}));
    dc.SetPixel(1, 1, Rgb{1, 2, 3});
    if (boxInPaint) MessageBox(this, "painted", "Paint", kMbOk);
  }
};

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new Recorder();
    ASSERT_TRUE(w->Create());
  }
  void TearDown() override {
    if (w->IsCreated()) w->Destroy();
    test::ProcessEvents();
  }
  Recorder* w = nullptr;
};

TEST_F(PaintTest, FirstShowPaintsOnceAndErases) {
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 0);  // created, not yet shown
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 1);
  EXPECT_EQ(w->erased, (std::vector<bool>{true}));
}

TEST_F(PaintTest, ResizePaintsAndSendsSizeWithClientSize) {
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  const int before = w->paints;
  w->sizes.clear();
  test::ResizeClient(*w, 300, 150);
  test::ProcessEvents();
  EXPECT_EQ(w->paints, before + 1);
  ASSERT_FALSE(w->sizes.empty());
  EXPECT_EQ(w->sizes.back(), (Recorder::SizeMessage{kSizeRestored, 300, 150}));
  EXPECT_EQ(w->ClientSize(), (Size{300, 150}));
  EXPECT_EQ(test::ClientImage(*w).width, 300);
}

TEST_F(PaintTest, ResizeDoesNotPaintWithoutRedrawOnSize) {
  auto* still = new Recorder(false);
  ASSERT_TRUE(still->Create());
  still->Show(kSwShowNormal);
  test::ProcessEvents();
  const int before = still->paints;
  test::ResizeClient(*still, 260, 140);
  test::ProcessEvents();
  EXPECT_EQ(still->paints, before);
  EXPECT_FALSE(still->sizes.empty());
  // What was drawn stays; the new strip shows the background.
  const test::Image image = test::ClientImage(*still);
  EXPECT_EQ(image.At(1, 1), (Rgb{1, 2, 3}));
  EXPECT_EQ(image.At(250, 130), (Rgb{255, 255, 255}));
  still->Destroy();
}

TEST_F(PaintTest, MinimizeSendsSizeTypeOneAndRestoreRepaints) {
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  const int before = w->paints;
  w->sizes.clear();
  test::Minimize(*w);
  test::ProcessEvents();
  EXPECT_TRUE(w->IsMinimized());
  ASSERT_FALSE(w->sizes.empty());
  EXPECT_EQ(w->sizes.back().type, kSizeMinimized);
  test::Restore(*w);
  test::ProcessEvents();
  EXPECT_FALSE(w->IsMinimized());
  EXPECT_EQ(w->sizes.back(), (Recorder::SizeMessage{kSizeRestored, 200, 120}));
  EXPECT_EQ(w->paints, before + 1);
}

// A window whose style has neither a minimize nor a maximize box (the main
// window's) is shown again as it was at once when the window manager
// minimizes or maximizes it all the same: minimized without a panel there
// would be no way back to it. A window with the boxes keeps either state.
TEST_F(PaintTest, MinimizeAndMaximizeAreTakenBackWithoutTheirBoxes) {
  struct Case {
    const char* what;
    std::uint32_t style;
    void (*change)(Window&);
    bool (*changed)(const Window&);
    bool kept;
  };
  const auto minimized = [](const Window& window) { return window.IsMinimized(); };
  const auto maximized = [](const Window& window) { return test::IsMaximized(window); };
  constexpr std::uint32_t kBare = kWsPopup | kWsCaption | kWsThickFrame;
  const Case cases[] = {
      {"minimize without a box", kBare, test::Minimize, minimized, false},
      {"maximize without a box", kBare, test::Maximize, maximized, false},
      {"minimize with its box", kBare | kWsMinimizeBox, test::Minimize, minimized, true},
      {"maximize with its box", kBare | kWsMaximizeBox, test::Maximize, maximized, true},
  };
  for (const Case& c : cases) {
    auto* window = new Recorder();
    window->attr.style = c.style;
    ASSERT_TRUE(window->Create());
    window->Show(kSwShowNormal);
    test::ProcessEvents();
    c.change(*window);
    test::ProcessEvents();
    EXPECT_EQ(c.changed(*window), c.kept) << c.what;
    EXPECT_TRUE(window->IsVisible()) << c.what;
    if (!c.kept) {
      ASSERT_FALSE(window->sizes.empty()) << c.what;
      EXPECT_EQ(window->sizes.back(), (Recorder::SizeMessage{kSizeRestored, 200, 120})) << c.what;
    }
    window->Destroy();
    test::ProcessEvents();
  }
}

// A client area shrunk to nothing (a window manager may allow it) and grown
// again: nothing is drawn into the empty picture, so nothing is printed.
TEST_F(PaintTest, ShrunkToNothingPrintsNothing) {
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  testing::internal::CaptureStderr();
  for (const Size size : {Size{0, 0}, Size{0, 50}, Size{50, 0}, Size{0, 0}, Size{200, 120}}) {
    test::ResizeClient(*w, size.width, size.height);
    test::ProcessEvents();
    EXPECT_EQ(w->ClientSize(), size);
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
  EXPECT_EQ(test::ClientImage(*w).At(1, 1), (Rgb{1, 2, 3}));
}

TEST_F(PaintTest, InvalidatePaintsOnceWithOrWithoutErase) {
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  w->erased.clear();
  w->Invalidate(false);
  w->Invalidate(false);
  test::ProcessEvents();
  w->Invalidate(true);
  test::ProcessEvents();
  EXPECT_EQ(w->erased, (std::vector<bool>{false, true}));
}

TEST_F(PaintTest, MessageBoxClosingDoesNotRepaint) {
  testsupport::ScriptedDriver driver;
  driver.Box(kIdOk);
  w->boxInPaint = true;
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  test::ProcessEvents();
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 1);
  EXPECT_EQ(driver.boxes.size(), 1u);
}

TEST(PaintErase, FillsWithTheClassBackground) {
  struct Case {
    Rgb background;
  };
  const Case cases[] = {{{255, 255, 255}}, {{192, 192, 192}}, {{10, 20, 30}}};
  for (const Case& c : cases) {
    auto* w = new Window(nullptr, "bg");
    w->attr.width = 40;
    w->attr.height = 30;
    w->classInfo.background = c.background;
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::ProcessEvents();
    const test::Image image = test::ClientImage(*w);
    ASSERT_EQ(image.pixels.size(), 40u * 30u);
    for (const Rgb& p : image.pixels) ASSERT_EQ(p, c.background);
    w->Destroy();
  }
  test::ProcessEvents();
}

TEST(PaintErase, EraseOnInvalidateClearsEarlierDrawing) {
  auto* w = new Window(nullptr, "erase");
  w->attr.width = 50;
  w->attr.height = 50;
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  {
    DisplayContext dc(*w);
    dc.FillRect(Rect{0, 0, 50, 50}, StockBrush::Black);
  }
  w->Invalidate(false);
  test::ProcessEvents();
  EXPECT_EQ(test::ClientImage(*w).At(25, 25), (Rgb{0, 0, 0}));
  w->Invalidate(true);
  test::ProcessEvents();
  EXPECT_EQ(test::ClientImage(*w).At(25, 25), (Rgb{255, 255, 255}));
  w->Destroy();
  test::ProcessEvents();
}

// A window that moves to a screen of another scale keeps its picture in
// logical pixels; a scale change with a matching size change in device
// pixels must not be taken for "nothing changed".
TEST(BackingScale, ResizeBackingFollowsAScaleChange) {
  auto* w = new Recorder(false);
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  ASSERT_EQ(test::BackingScale(*w), 1);
  {
    DisplayContext dc(*w);
    dc.SetPixel(40, 30, Rgb{200, 100, 50});
  }
  // Twice the scale and half the logical size: the same device size.
  test::ForceDeviceScale(2);
  test::ResizeClient(*w, 100, 60);
  test::ProcessEvents();
  EXPECT_EQ(test::BackingScale(*w), 2);
  EXPECT_EQ(test::ClientImage(*w).width, 100);
  EXPECT_EQ(test::ClientImage(*w).height, 60);
  EXPECT_EQ(test::BackingImage(*w).width, 200);
  EXPECT_EQ(test::ClientImage(*w).At(40, 30), (Rgb{200, 100, 50}));
  // Back to scale 1 without a resize: the next showing notices it.
  test::ForceDeviceScale(0);
  w->Invalidate(false);
  test::ProcessEvents();
  EXPECT_EQ(test::BackingScale(*w), 1);
  EXPECT_EQ(test::ClientImage(*w).width, 100);
  EXPECT_EQ(test::ClientImage(*w).At(40, 30), (Rgb{200, 100, 50}));
  w->Destroy();
  test::ProcessEvents();
}

}  // namespace
