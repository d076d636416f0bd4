#include "telescope/observationwindow.h"

#include "ephemeris/dynamicaltime.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/messagebox.h"

namespace telescope {

using options::OptionsRecord;

namespace {

// One push button of the view: id, text, place and size in client pixels.
struct ButtonLayout {
  int id;
  const char* text;
  int x, y, width, height;
  bool isDefault;
};

// The five buttons, in id order.
constexpr ButtonLayout kButtons[] = {
    {ObservationWindow::kId100X, "100X", 220, 350, 50, 25, false},
    {ObservationWindow::kId200X, "200X", 220, 389, 50, 25, false},
    {ObservationWindow::kId300X, "300X", 280, 350, 50, 25, false},
    {ObservationWindow::kId400X, "400X", 280, 389, 50, 25, false},
    {ObservationWindow::kIdNext, "Next", 350, 370, 68, 25, true},
};

// Hours per day, for the time step.
constexpr long double kHoursPerDay = 24.0L;

// Writes the calendar instant of the Julian Day `jd` into `dateTime` when it
// lies within the years the program knows (-4000 to 8000); otherwise leaves
// `dateTime` alone and returns false.
bool CalendarWithinTheYears(long double jd, ephemeris::CalendarDateTime& dateTime) {
  using ephemeris::CalendarDateTime;
  static const long double first =
      ephemeris::JulianDay(CalendarDateTime{ephemeris::kFirstYear, 1, 1, {0, 0, 0.0f}});
  static const long double end =
      ephemeris::JulianDay(CalendarDateTime{ephemeris::kLastYear, 12, 31, {0, 0, 0.0f}}) + 1.0L;
  // Written so that a NaN fails too.
  if (!(jd >= first && jd < end)) return false;
  CalendarDateTime reached = dateTime;
  ephemeris::CalendarFromJulianDay(jd, reached);
  // A hair below the end comes out as the first midnight after it.
  if (reached.year > ephemeris::kLastYear) return false;
  dateTime = reached;
  return true;
}

}  // namespace

ObservationWindow::ObservationWindow(MainWindowLink link, std::string_view title,
                                     std::uint32_t style, const ephemeris::ObsDateTime& start)
    : platform::Window(link.window, title), mainWindow(std::move(link)), obsDateTime(start) {
  EnableKeyboardHandler();
  attr.style = style & ~platform::kWsSysMenu;
  attr.x = 0;
  attr.y = 0;
  attr.width = kWidth;
  attr.height = kHeight;
  measureCursor = platform::Cursor::Load(kMeasureCursorId);
  fieldView = ephemeris::FieldViewAt(0);

  platform::PushButton** links[] = {&button100X, &button200X, &button300X, &button400X,
                                    &nextButton};
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const ButtonLayout& b = kButtons[i];
    *links[i] = new platform::PushButton(this, b.id, b.text, b.x, b.y, b.width, b.height,
                                         b.isDefault);
  }
  BindChildNotify(kId100X, [this](platform::Message& m) { Select100X(m); });
  BindChildNotify(kId200X, [this](platform::Message& m) { Select200X(m); });
  BindChildNotify(kId300X, [this](platform::Message& m) { Select300X(m); });
  BindChildNotify(kId400X, [this](platform::Message& m) { Select400X(m); });
  BindChildNotify(kIdNext, [this](platform::Message& m) { NextStep(m); });
  BindMessage(platform::kWmLButtonDown, [this](platform::Message& m) { MouseDown(m); });
  BindMessage(platform::kWmMouseMove, [this](platform::Message& m) { MouseMove(m); });
  BindMessage(platform::kWmLButtonUp, [this](platform::Message& m) { MouseUp(m); });
}

ObservationWindow::~ObservationWindow() {
  if (mainWindow.forgetView) mainWindow.forgetView();
  // A view that goes while a measurement holds the mouse gives it back.
  if (measuring) {
    platform::SetCursor(savedCursor);
    ReleaseCapture();
  }
}

void ObservationWindow::SetupWindow() {
  platform::BindCopyKey(*this, [this] { CopyReading(); });
}

void ObservationWindow::Restart(const ephemeris::ObsDateTime& start) {
  obsDateTime = start;
  UpdateView();
}

void ObservationWindow::ComputeMoons() {
  // The moons run on dynamical time; the window shows Universal Time.
  const long double jd = ephemeris::JulianDay(obsDateTime);
  const long double jde = ephemeris::DynamicalJulianDay(jd);
  ephemeris::ComputeSatellites(jde, satellites);
  ephemeris::PlaceSatellites(satellites, fieldView, moonPoints);
}

void ObservationWindow::UpdateView() {
  platform::DisplayContext dc(*this);
  DrawField(dc);
  ComputeMoons();
  DrawMoons(dc);
  ShowDateTimeLines(dc);
}

void ObservationWindow::SelectMagnification(ViewState state, std::int8_t index) {
  if (viewState == ViewState::Clouded) {
    platform::MessageBeep(0);
    return;
  }
  viewState = state;
  fieldView.index = index;
  fieldView.scale = ephemeris::MagnificationScales[static_cast<std::size_t>(index)];
  UpdateView();
}

void ObservationWindow::Select100X(platform::Message&) { SelectMagnification(ViewState::View100X, 0); }
void ObservationWindow::Select200X(platform::Message&) { SelectMagnification(ViewState::View200X, 1); }
void ObservationWindow::Select300X(platform::Message&) { SelectMagnification(ViewState::View300X, 2); }
void ObservationWindow::Select400X(platform::Message&) { SelectMagnification(ViewState::View400X, 3); }

void ObservationWindow::NextStep(platform::Message&) {
  // Step the instant by the interval; the interval itself stays. A step that
  // would leave the years -4000 to 8000 only beeps: the view stays as it is.
  const long double jd =
      ephemeris::JulianDay(obsDateTime) + static_cast<long double>(obsDateTime.interval) / kHoursPerDay;
  if (!CalendarWithinTheYears(jd, obsDateTime)) {
    platform::MessageBeep(0);
    return;
  }

  // Each step clouds independently, with a chance of (PercentCloudy + 1) in 100.
  const OptionsRecord& options = *mainWindow.options;
  if (options.IncludeClouds) {
    if (viewState == ViewState::Clouded) viewState = stateBeforeClouds;
    const int r = platform::Random(100);
    if (options.PercentCloudy >= 0 && r <= options.PercentCloudy) {
      stateBeforeClouds = viewState;
      viewState = ViewState::Clouded;
    }
  }
  UpdateView();
}

void ObservationWindow::ShowText(platform::DisplayContext& dc, int x, int y, const std::string& text,
                                 std::string& place) {
  dc.TextOut(x, y, text);
  place = text;
}

}  // namespace telescope
