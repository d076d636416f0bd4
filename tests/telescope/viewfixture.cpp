/*
 * Drives the telescope view with simulated mouse input and button clicks, and judges what it draws
 * by comparing pixels. SetUp fixes the files, palette and random seed. OpenView then starts the
 * program and confirms a start, after which the input helpers have a view to act on. Reference
 * draws the expected text into a scratch window that is kept in scratch_ between calls, and
 * BoxShows and TextShownAt hold the view's picture against it. TearDown undoes all this, so the
 * next test starts from the same state.
 */
#include "tests/telescope/viewfixture.h"

#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/window.h"
#include "platform/cursor.h"

using telescope::ObservationWindow;

namespace telescopetest {

void ViewTest::SetUp() {
  AddProgramFiles();
  platform::test::SetSystemPaletteEntries(20);
  platform::SeedRandom(1);
}

void ViewTest::TearDown() {
  // The program goes before the scratch window, and events are processed after both, so that what
  // their destruction leaves in the queue does not reach the next test.
  app_.reset();
  if (scratch_) scratch_->Destroy();
  scratch_ = nullptr;
  platform::test::ProcessEvents();
  platform::SetCursor(platform::Cursor::Arrow());
  platform::test::SetSystemPaletteEntries(20);
}

void ViewTest::ConfirmStart(const ephemeris::ObsDateTime& start) {
  MainState().obsDateTime = start;
  MainState().StartConfirmed();
  platform::test::ProcessEvents();
}

void ViewTest::OpenView(const ephemeris::ObsDateTime& start) {
  StartProgram();
  ConfirmStart(start);
  // View() dereferences this pointer, so it is checked before a test uses the view.
  ASSERT_NE(MainState().observationWindow, nullptr);
}

void ViewTest::Click(int id) {
  ASSERT_TRUE(platform::test::ClickChild(View(), id)) << "button " << id;
  platform::test::ProcessEvents();
}

void ViewTest::Press(int x, int y) {
  platform::test::MouseDown(View(), x, y);
  platform::test::ProcessEvents();
}

void ViewTest::Move(int x, int y) {
  platform::test::MouseMove(View(), x, y);
  platform::test::ProcessEvents();
}

void ViewTest::Release(int x, int y) {
  platform::test::MouseUp(View(), x, y);
  platform::test::ProcessEvents();
}

platform::test::Image ViewTest::Reference(const platform::Rect& box, const std::vector<Line>& lines) {
  if (!scratch_) {
    scratch_ = new platform::Window(nullptr, "reference");
    scratch_->attr.style = platform::kWsPopup;
    // The client size is the view's own, so a pixel has the same coordinates in both pictures.
    scratch_->SetClientSize(ObservationWindow::kWidth, ObservationWindow::kHeight);
    if (!scratch_->Create()) {
      // The null pointer makes the next call try again to create the window.
      delete scratch_;
      scratch_ = nullptr;
      ADD_FAILURE() << "no scratch window";
      return {};
    }
  }
  {
    // The inner block ends the display context before the picture is read. Just `box` is cleared,
    // so text from earlier calls may remain outside it.
    platform::DisplayContext dc(*scratch_);
    dc.FillRect(box, platform::StockBrush::White);
    for (const Line& line : lines) dc.TextOut(line.x, line.y, line.text);
  }
  return platform::test::ClientImage(*scratch_);
}

::testing::AssertionResult ViewTest::BoxShows(const platform::Rect& box,
                                              const std::vector<Line>& lines) {
  const platform::test::Image want = Reference(box, lines);
  const platform::test::Image got = Picture();
  if (want.width != got.width || want.height != got.height) {
    return ::testing::AssertionFailure() << "picture sizes differ";
  }
  int differing = 0;
  int firstX = -1, firstY = -1;
  // Right and bottom are exclusive: kDateBox covers x 0 to 194 and y 330 to 435.
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (!(want.At(x, y) == got.At(x, y))) {
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << differing << " pixels differ from the reference, first at (" << firstX << ", "
          << firstY << "); reference lines:";
  for (const Line& line : lines) failure << " [" << line.text << "]";
  return failure;
}

::testing::AssertionResult ViewTest::TextShownAt(int x, int y, const std::string& text) {
  // Called for its side effect: the empty box draws nothing, but scratch_ then exists for
  // measuring the text.
  Reference({0, 0, 0, 0}, {});
  platform::Size extent;
  {
    platform::DisplayContext dc(*scratch_);
    extent = dc.TextExtent(text);
  }
  return BoxShows({x, y, x + extent.width, y + extent.height}, {{x, y, text}});
}

::testing::AssertionResult ViewTest::BoxIsBlank(const platform::Rect& box) {
  const platform::test::Image got = Picture();
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (!(got.At(x, y) == kWhite)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not white";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bitmaps::DibImage ViewTest::LoadPicture(const std::string& name) {
  bitmaps::DibImage image;
  bitmaps::LoadDibImage(name, image);
  EXPECT_TRUE(image.loaded) << name;
  return image;
}

::testing::AssertionResult DotAt(const platform::test::Image& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // Corners are the pixels with both offsets nonzero, such as (-1, 1); the other five form a
      // plus in the centre colour.
      const platform::Rgb want = (dx != 0 && dy != 0) ? kDotCorner : kDotCentre;
      const platform::Rgb got = image.At(x + dx, y + dy);
      if (!(got == want)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x + dx << ", " << y + dy << ") is (" << int(got.red) << ", "
               << int(got.green) << ", " << int(got.blue) << "), want (" << int(want.red) << ", "
               << int(want.green) << ", " << int(want.blue) << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bool AnyDotColourAround(const platform::test::Image& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      // Pixels off the picture are skipped, so around (0, 0) four of the nine are looked at.
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      const platform::Rgb c = image.At(px, py);
      if (c == kDotCentre || c == kDotCorner) return true;
    }
  }
  return false;
}

}  // namespace telescopetest
