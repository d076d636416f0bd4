// Measuring on the telescope field with the mouse, and the date, UT and
// Julian Day lines of the lower panel.
#include <cstdio>

#include "ephemeris/calendar.h"
#include "ephemeris/measure.h"
#include "ephemeris/readingtext.h"
#include "numtext/numtext.h"
#include "platform/clipboard.h"
#include "platform/messagebox.h"
#include "platform/types.h"
#include "resources/viewsize.h"
#include "telescope/observationwindow.h"

namespace telescope {

using namespace resources;


using options::OptionsRecord;

namespace {

// The date box with its three lines.
constexpr platform::Rect kDateBoxRect{0, kFieldHeight, 195, kViewHeight};
constexpr platform::Point kDateLineOrigin{10, 350};
constexpr platform::Point kUtLineOrigin{10, 375};
constexpr platform::Point kJdLineOrigin{10, 400};
// The readout box with its two lines.
constexpr platform::Rect kReadoutBoxRect{440, 375, kViewWidth, kViewHeight};
constexpr platform::Point kXyLineOrigin{440, 375};
constexpr platform::Point kDistanceLineOrigin{440, 400};
// Each readout line's band: from its origin to the next line (or the box's
// bottom), across to the box's right edge. A line is drawn on a blanked band
// so that a narrower line leaves nothing of the one before.
constexpr platform::Rect kXyLineBand{kXyLineOrigin.x, kXyLineOrigin.y, kReadoutBoxRect.right,
                                     kDistanceLineOrigin.y};
constexpr platform::Rect kDistanceLineBand{kDistanceLineOrigin.x, kDistanceLineOrigin.y,
                                           kReadoutBoxRect.right, kReadoutBoxRect.bottom};
// Positions with x and y up to these are measured (with the mouse captured,
// positions left of or above the window come negative and are measured too).
constexpr int kMeasuredRight = kFieldWidth;
constexpr int kMeasuredBottom = kFieldHeight;
// Decimals of the copied east-west distance, as the readout shows it.
constexpr std::uint8_t kCopiedDistanceDecimals = 2;
// Decimals of the UT seconds and of the Julian Day.
constexpr std::uint8_t kUtSecondDecimals = 0;
constexpr std::uint8_t kJdDecimals = 5;

// " X:" x ", Y:" y " ", each number right-aligned in 5 columns.
std::string PointerXYText(int x, int y) {
  char text[40];
  std::snprintf(text, sizeof text, " X:%5d, Y:%5d ", x, y);
  return text;
}

}  // namespace

void ObservationWindow::MouseDown(platform::Message& message) {
  if (measuring) return;
  drawDC = std::make_unique<platform::DisplayContext>(*this);
  Measure(*drawDC, static_cast<std::int16_t>(platform::MessageX(message)),
          static_cast<std::int16_t>(platform::MessageY(message)));
  savedCursor = platform::SetCursor(measureCursor);
  measuring = true;
  SetCapture();
}

void ObservationWindow::MouseMove(platform::Message& message) {
  if (!measuring) return;
  Measure(*drawDC, static_cast<std::int16_t>(platform::MessageX(message)),
          static_cast<std::int16_t>(platform::MessageY(message)));
}

void ObservationWindow::MouseUp(platform::Message& message) {
  if (!measuring) return;
  BlankReadoutBox(*drawDC);
  Measure(*drawDC, static_cast<std::int16_t>(platform::MessageX(message)),
          static_cast<std::int16_t>(platform::MessageY(message)));
  platform::SetCursor(savedCursor);
  measuring = false;
  drawDC.reset();
  ReleaseCapture();
}

void ObservationWindow::Measure(platform::DisplayContext& dc, std::int16_t x, std::int16_t y) {
  // Below or right of the field: no readout; the label stays as it is.
  if (y > kMeasuredBottom || x > kMeasuredRight) {
    BlankReadoutBox(dc);
    return;
  }
  ShowPointerXY(dc, x, y);
  const OptionsRecord& options = *mainWindow.options;
  if (options.IdentifyMoon) LabelMoonAt(dc, x, y);
  if (options.ShowDistance) {
    // Distance from Jupiter's centre in Jupiter diameters, shared with the answer-key tool.
    const ephemeris::DistanceReadout readout = ephemeris::MeasureDistance(fieldView, x, y);
    dc.FillRect(kDistanceLineBand, platform::StockBrush::White);
    ShowText(dc, kDistanceLineOrigin.x, kDistanceLineOrigin.y, ephemeris::DistanceLineText(readout),
             shown.distanceLine);
    shownReadout = readout;
  }
}

std::string ObservationWindow::ReadingLine() const {
  const OptionsRecord& options = *mainWindow.options;
  if (!options.ShowDistance || !shownReadout) return {};
  // A clouded sky shows no moon: nothing was seen that could be recorded.
  if (viewState == ViewState::Clouded) return {};
  // The name only as the label box shows it.
  const bool named = !shown.label.empty() && identifiedMoon >= 1 && identifiedMoon <= 4;
  // With the names shown, a reading off every moon is no sighting; with them
  // off, the students name the column themselves.
  if (options.IdentifyMoon && !named) return {};
  std::string line;
  ephemeris::AppendSheetDateTime(line, obsDateTime);
  line += ',';
  if (named) line += ephemeris::MoonNames[static_cast<std::size_t>(identifiedMoon - 1)];
  line += ',';
  line += numtext::RealText(ephemeris::SignedEastWest(*shownReadout), kCopiedDistanceDecimals);
  return line;
}

void ObservationWindow::CopyReading() {
  const std::string line = ReadingLine();
  if (line.empty() || !platform::SetClipboardText(line)) platform::MessageBeep(0);
}

void ObservationWindow::ShowPointerXY(platform::DisplayContext& dc, std::int16_t x, std::int16_t y) {
  dc.FillRect(kXyLineBand, platform::StockBrush::White);
  ShowText(dc, kXyLineOrigin.x, kXyLineOrigin.y, PointerXYText(x, y), shown.xyLine);
}

void ObservationWindow::BlankReadoutBox(platform::DisplayContext& dc) {
  dc.FillRect(kReadoutBoxRect, platform::StockBrush::White);
  shown.xyLine.clear();
  shown.distanceLine.clear();
  shownReadout.reset();
}

void ObservationWindow::BlankDateBox(platform::DisplayContext& dc) {
  dc.FillRect(kDateBoxRect, platform::StockBrush::White);
  shown.dateLine.clear();
  shown.utLine.clear();
  shown.jdLine.clear();
}

void ObservationWindow::ShowDateTimeLines(platform::DisplayContext& dc) {
  BlankDateBox(dc);
  BlankReadoutBox(dc);
  ShowText(dc, kDateLineOrigin.x, kDateLineOrigin.y, " " + ephemeris::DateText(obsDateTime) + " ",
           shown.dateLine);
  ShowText(dc, kUtLineOrigin.x, kUtLineOrigin.y,
           " UT: " + ephemeris::UTText(obsDateTime.time, kUtSecondDecimals, " Hrs, ", " Min, ", " Sec "),
           shown.utLine);
  ShowText(dc, kJdLineOrigin.x, kJdLineOrigin.y,
           " JD: " + ephemeris::JulianDayText(kJdDecimals, obsDateTime) + " ", shown.jdLine);
}

}  // namespace telescope
