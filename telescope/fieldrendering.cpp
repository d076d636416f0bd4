// Drawing the telescope field: the backdrop image with its caption or the
// clouds, the moon dots, and the label box naming the moon under the pointer.
#include <array>

#include "bitmaps/dibdraw.h"
#include "bitmaps/dibimage.h"
#include "options/optionstext.h"
#include "platform/constants.h"
#include "resources/viewsize.h"
#include "telescope/observationwindow.h"

namespace telescope {

using namespace resources;

using options::FieldText;
using options::OptionsRecord;
using options::PathInOptionsDirectory;

namespace {

// The field, filled black before the image is drawn.
constexpr platform::Rect kFieldRect{0, 0, kFieldWidth, kFieldHeight};
// The lower panel under the field, white.
constexpr platform::Rect kLowerPanelRect{0, kFieldHeight, kViewWidth, kViewHeight};
// The label box and its text origin.
constexpr platform::Rect kLabelBoxRect{440, 350, kViewWidth, 370};
constexpr platform::Point kLabelOrigin{440, 350};
// The Jupiter image's top-left corner and its largest size (magnification states).
constexpr platform::Point kJupiterImageOrigin{261, 114};
constexpr int kJupiterImageSize = 100;
// The caption's text origin.
constexpr platform::Point kCaptionOrigin{10, 10};
// The hit tolerance of the label: a pointer on the moon's 3 x 3 dot.
constexpr std::int16_t kLabelTolerance = 2;

// The moon dot: the centre cross in the bright colour, the corners darker.
constexpr platform::Rgb kDotCentreColor{192, 128, 0};
constexpr platform::Rgb kDotCornerColor{128, 64, 0};

// The label of each moon, entry moon number - 1.
constexpr std::array<const char*, 4> kMoonLabels = {" I. Io ", " II. Europa ", " III. Ganymede ",
                                                   " IV. Callisto "};

// The magnification captions, entry viewState - View100X.
constexpr std::array<const char*, 4> kFieldCaptions = {" 100X ", " 200X ", " 300X ", " 400X "};

// The options' file name for a view state and colour depth.
std::string_view FieldImageName(const OptionsRecord& o, ViewState state, bool uses256Colors) {
  switch (state) {
    case ViewState::View100X:
      return FieldText(uses256Colors ? o.Bitmap100X256 : o.Bitmap100X16);
    case ViewState::View200X:
      return FieldText(uses256Colors ? o.Bitmap200X256 : o.Bitmap200X16);
    case ViewState::View300X:
      return FieldText(uses256Colors ? o.Bitmap300X256 : o.Bitmap300X16);
    case ViewState::View400X:
      return FieldText(uses256Colors ? o.Bitmap400X256 : o.Bitmap400X16);
    case ViewState::Clouded:
      break;
  }
  return FieldText(uses256Colors ? o.CloudsBitmap256 : o.CloudsBitmap16);
}

}  // namespace

std::string ObservationWindow::FieldImagePath() const {
  const OptionsRecord& options = *mainWindow.options;
  return PathInOptionsDirectory(options,
                                FieldImageName(options, viewState, *mainWindow.uses256Colors));
}

void ObservationWindow::Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) {
  // An erased window shows no text any more.
  if (info.erased) shown = ShownTexts{};
  BlankLowerPanel(dc);
  DrawField(dc);
  ComputeMoons();
  DrawMoons(dc);
  ShowDateTimeLines(dc);
}

void ObservationWindow::DrawField(platform::DisplayContext& dc) {
  const std::string path = FieldImagePath();
  bitmaps::DibImage image;
  image.ioResult = 0;
  bitmaps::LoadDibImage(path, image);
  if (!image.loaded) {
    // The field keeps what it showed; the redraw goes on with moons and texts.
    bitmaps::ShowBitmapFileError(this, path, image.ioResult);
    return;
  }
  dc.FillRect(kFieldRect, platform::StockBrush::Black);
  shown.caption.clear();
  if (viewState != ViewState::Clouded) {
    bitmaps::DrawDibImage(dc, kJupiterImageOrigin.x, kJupiterImageOrigin.y, kJupiterImageSize,
                          kJupiterImageSize, image);
    const auto captionIndex =
        static_cast<std::size_t>(viewState) - static_cast<std::size_t>(ViewState::View100X);
    ShowText(dc, kCaptionOrigin.x, kCaptionOrigin.y, kFieldCaptions[captionIndex], shown.caption);
  } else {
    bitmaps::DrawDibImage(dc, 0, 0, kFieldRect.Width(), kFieldRect.Height(), image);
  }
  bitmaps::FreeDibImage(image);
}

void ObservationWindow::DrawMoons(platform::DisplayContext& dc) {
  BlankLabelBox(dc);
  // Under clouds no moon shows, and the label state stays as it was.
  if (viewState == ViewState::Clouded) return;
  for (const ephemeris::ScreenPoint& p : moonPoints) {
    // Hidden moons sit at (0, 0); moons far off to the left or top are not drawn.
    if (p.x <= 0 || p.y <= 0) continue;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const bool corner = dx != 0 && dy != 0;
        dc.SetPixel(p.x + dx, p.y + dy, corner ? kDotCornerColor : kDotCentreColor);
      }
    }
  }
  identifiedMoon = 0;
}

void ObservationWindow::BlankLabelBox(platform::DisplayContext& dc) {
  if (labelBoxBlank) return;
  dc.FillRect(kLabelBoxRect, platform::StockBrush::White);
  shown.label.clear();
  labelBoxBlank = true;
}

void ObservationWindow::BlankLowerPanel(platform::DisplayContext& dc) {
  dc.FillRect(kLowerPanelRect, platform::StockBrush::White);
  shown.label.clear();
  shown.dateLine.clear();
  shown.utLine.clear();
  shown.jdLine.clear();
  shown.xyLine.clear();
  shown.distanceLine.clear();
  shownReadout.reset();
}

void ObservationWindow::LabelMoonAt(platform::DisplayContext& dc, std::int16_t x, std::int16_t y) {
  const std::int16_t hit = ephemeris::SatelliteAtPoint(moonPoints, x, y, kLabelTolerance);
  if (hit == identifiedMoon) return;
  if (!labelBoxBlank) BlankLabelBox(dc);
  if (hit >= 1 && hit <= 4) {
    ShowText(dc, kLabelOrigin.x, kLabelOrigin.y, kMoonLabels[static_cast<std::size_t>(hit - 1)],
             shown.label);
    labelBoxBlank = false;
  }
  identifiedMoon = hit;
}

}  // namespace telescope
