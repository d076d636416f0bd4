#include "shell/helpwindow.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "platform/constants.h"
#include "shell/mainwindow.h"
#include "shell/textlines.h"

namespace shell {

namespace {

// A pop-up window with caption, sizing border, system menu, minimize and
// maximize boxes and both scroll bars; not visible at creation.
constexpr std::uint32_t kHelpStyle = platform::kWsPopup | platform::kWsCaption | platform::kWsThickFrame |
                                     platform::kWsSysMenu | platform::kWsMinimizeBox |
                                     platform::kWsMaximizeBox | platform::kWsVScroll |
                                     platform::kWsHScroll;
// The cascade: the first window's top-left corner in screen pixels, and the
// step from one window to the next on both axes.
constexpr int kCascadeX = 5;
constexpr int kCascadeY = 45;
constexpr int kCascadeStep = 20;
// Outer size in pixels.
constexpr int kHelpWidth = 550;
constexpr int kHelpHeight = 400;
// Scroller before the text is measured: units in pixels, ranges in units.
constexpr int kInitialUnit = 1;
constexpr long kInitialRange = 200;
// Where the text lies: the left edge of every line and the top of the first,
// in pixels; the margin added to the widest line; the gap added to the
// tallest line to give the line spacing; the margins the scroll ranges leave
// to the right of and below the text.
constexpr int kTextLeft = 20;
constexpr int kTextTop = 10;
constexpr int kWidthMargin = 20;
constexpr int kLineGap = 5;
constexpr int kRightMargin = 20;
constexpr int kBottomMargin = 40;

}  // namespace

HelpWindow::HelpWindow(MainWindow* owner, std::string_view title, std::string_view name)
    : platform::Window(owner, title), owner_(owner) {
  name = name.substr(0, std::min(name.size(), kMaxFileNameLength));
  fileName_ = std::string(name.substr(0, name.find('\0')));
  fileOpened = OpenTextFile(textFile, fileName_) == 0;

  // The owner already counts this window among its help windows.
  const int place = owner_ ? owner_->HelpWindowCount() - 1 : 0;
  attr.style = kHelpStyle;
  attr.x = kCascadeX + kCascadeStep * place;
  attr.y = kCascadeY + kCascadeStep * place;
  attr.width = kHelpWidth;
  attr.height = kHelpHeight;
  classInfo.icon = "ICON_2";

  textWidth = 0;
  textHeight = 0;
  lineHeight = 15;

  auto scroller = std::make_unique<platform::Scroller>(*this, kInitialUnit, kInitialUnit,
                                                       kInitialRange, kInitialRange);
  scroller->autoMode = false;
  scroller->trackMode = false;
  SetScroller(std::move(scroller));

  BindMessage(platform::kWmSize, [this](platform::Message& m) { WmSize(m); });
}

HelpWindow::~HelpWindow() {
  if (textFile.IsOpen()) textFile.Close();
}

void HelpWindow::MeasureText(platform::DisplayContext& dc) {
  std::int64_t lineCount = 0;
  int widest = 0;
  int tallest = 0;
  std::string line;
  // A read error ends the text where it happened.
  while (ReadShownLine(textFile, line) == LineRead::Line) {
    const platform::Size extent = dc.TextExtent(line);
    widest = std::max(widest, extent.width);
    tallest = std::max(tallest, extent.height);
    ++lineCount;
  }
  // The sums are kept within their field sizes, whatever the font reports
  // and however many lines the file has.
  constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
  constexpr int kMaxInt16 = std::numeric_limits<std::int16_t>::max();
  textWidth = std::min(widest, kMaxInt32 - kWidthMargin) + kWidthMargin;
  lineHeight = static_cast<std::int16_t>(std::min(tallest, kMaxInt16 - kLineGap) + kLineGap);
  textHeight = static_cast<std::int32_t>(std::min<std::int64_t>(lineCount * lineHeight, kMaxInt32));
}

void HelpWindow::Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) {
  if (!fileOpened) return;
  textFile.Seek(0);
  if (textWidth == 0) {
    MeasureText(dc);
    AdjustScroller();
    textFile.Seek(0);
  }
  // Lines are drawn from the top; the platform clips what lies outside the
  // client area, so lines above it are read but not drawn, and reading
  // stops at the first line below it: the picture is the same as drawing
  // every line, and a repaint costs what the window shows, not the file.
  const std::int64_t visibleTop = info.area.top - dc.Origin().y;
  const std::int64_t visibleBottom = info.area.bottom - dc.Origin().y;
  std::string line;
  for (std::int64_t y = kTextTop; y < visibleBottom; y += lineHeight) {
    if (ReadShownLine(textFile, line) != LineRead::Line) break;
    if (y + lineHeight > visibleTop) dc.TextOut(kTextLeft, static_cast<int>(y), line);
  }
}

void HelpWindow::AdjustScroller() {
  platform::Scroller* scroller = GetScroller();
  if (!scroller) return;
  const platform::Size client = ClientSize();
  const int xUnit = std::max((lineHeight - kLineGap) / 2, 1);
  const int yUnit = std::max(lineHeight / 2, 1);
  // 64-bit sums, divided truncating toward zero: a text smaller than the
  // client area gives a negative range, which shows as an empty scroll bar.
  const long xRange =
      (static_cast<long>(textWidth) + kRightMargin - client.width) / static_cast<long>(xUnit);
  const long yRange =
      (static_cast<long>(textHeight) + kBottomMargin - client.height) / static_cast<long>(yUnit);
  scroller->SetRange(xRange, yRange);
  scroller->SetUnits(xUnit, yUnit);
  Invalidate(true);
}

void HelpWindow::WmSize(platform::Message& message) {
  platform::Window::DefaultMessage(message);
  if (message.wParam != platform::kSizeMinimized) AdjustScroller();
}

}  // namespace shell
