// The telescope view: Jupiter and its four Galilean moons at the observation
// instant, at one of four magnifications, with the Next button that steps the
// instant on (and may bring clouds), and measuring with the mouse.
//
// The window covers the main window's client area. Nothing it shows is
// recorded: the students read the positions off the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/calendar.h"
#include "ephemeris/measure.h"
#include "ephemeris/satellites.h"
#include "options/optionsrecord.h"
#include "platform/cursor.h"
#include "platform/displaycontext.h"
#include "platform/pushbutton.h"
#include "platform/window.h"
#include "resources/controlids.h"
#include "resources/viewsize.h"

// Defined by the tests and benchmarks (tests/support/observationwindowaccess.h).
struct ObservationWindowTestAccess;

namespace telescope {

// What the field shows. The numbering starts at 2.
enum class ViewState : std::uint8_t {
  View100X = 2,  // Jupiter at 100X with the moons
  View200X = 3,  // Jupiter at 200X with the moons
  View300X = 4,  // Jupiter at 300X with the moons
  View400X = 5,  // Jupiter at 400X with the moons
  Clouded = 6,   // the clouds image only
};

// The view's link to the main window that made it: what the view reads from
// it and how it tells it that the view is gone. The main window outlives the
// view (the view is its child), so the pointers stay valid for the view's life.
struct MainWindowLink {
  platform::Window* window = nullptr;      // the parent window
  const options::OptionsRecord* options = nullptr;  // the live exercise options
  const bool* uses256Colors = nullptr;     // the display needs the 256-colour bitmap set
  std::function<void()> forgetView;        // sets the main window's link to the view to none
};

// The last text drawn in each of the window's text places, kept as the
// drawing writes or blanks them, so that the lines can be read back as text
// (pixels cannot be). Empty: the place is blank.
struct ShownTexts {
  std::string caption;       // magnification caption at (10, 10)
  std::string label;         // moon label at (440, 350)
  std::string dateLine;      // date line at (10, 350)
  std::string utLine;        // UT line at (10, 375)
  std::string jdLine;        // Julian Day line at (10, 400)
  std::string xyLine;        // pointer X/Y line at (440, 375)
  std::string distanceLine;  // distance line at (440, 400)
};

class ObservationWindow : public platform::Window {
 public:
  // Window size in pixels: the main window's whole client area.
  static constexpr int kWidth = resources::kViewWidth;
  static constexpr int kHeight = resources::kViewHeight;
  // Button ids.
  static constexpr int kId100X = resources::kIdView100X;
  static constexpr int kId200X = resources::kIdView200X;
  static constexpr int kId300X = resources::kIdView300X;
  static constexpr int kId400X = resources::kIdView400X;
  static constexpr int kIdNext = resources::kIdViewNext;
  // The measuring crosshair's cursor resource.
  static constexpr int kMeasureCursorId = resources::kMeasureCursorId;

  // Sets up the view and its five buttons; nothing is computed or drawn until
  // the first paint. `style` loses its system-menu bit.
  ObservationWindow(MainWindowLink mainWindow, std::string_view title, std::uint32_t style,
                    const ephemeris::ObsDateTime& start);
  // Clears the main window's link to the view.
  ~ObservationWindow() override;

  // Takes new start values (the interval included) and redraws; the
  // magnification and the clouds stay as they are.
  void Restart(const ephemeris::ObsDateTime& start);
  // The file DrawField reads for the current view state and colour depth:
  // the options' directory path, a "\" unless it is empty or ends in ":" or
  // "\", and the file name.
  std::string FieldImagePath() const;

  // Read-only views of the state, for the main window and for tests.
  const ephemeris::ObsDateTime& CurrentInstant() const { return obsDateTime; }
  ViewState CurrentViewState() const { return viewState; }
  const ephemeris::FieldView& CurrentFieldView() const { return fieldView; }
  const ephemeris::MoonScreenPoints& MoonPoints() const { return moonPoints; }
  int IdentifiedMoon() const { return identifiedMoon; }
  bool IsMeasuring() const { return measuring; }
  const ShownTexts& Shown() const { return shown; }

 protected:
  // Binds the copy key once the window and its buttons are on the screen.
  void SetupWindow() override;
  // Full redraw: lower panel, field, moons, date lines.
  void Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) override;

 private:
  // The benchmarks call the handlers and the readouts directly through this
  // accessor (tests/support/observationwindowaccess.h).
  friend struct ::ObservationWindowTestAccess;

  // The update cycle: recompute the moons and redraw the whole window.
  void UpdateView();

  // Magnification buttons 101 to 104 (only a beep while clouded).
  void Select100X(platform::Message& message);
  void Select200X(platform::Message& message);
  void Select300X(platform::Message& message);
  void Select400X(platform::Message& message);
  // Next button 105: the time step and the cloud draw; a step out of the years
  // -4000 to 8000 only beeps.
  void NextStep(platform::Message& message);

  // Measuring with the left mouse button.
  void MouseDown(platform::Message& message);
  void MouseMove(platform::Message& message);
  void MouseUp(platform::Message& message);
  // The readouts for one pointer position.
  void Measure(platform::DisplayContext& dc, std::int16_t x, std::int16_t y);

  // Ctrl+C: puts the reading the lower panel shows on the clipboard as one
  // line in the readings sheet's forms, "1992-12-16,00:00:00,Io,-1.73": the
  // view's instant, the name the label box shows (empty when it shows none)
  // and the signed east-west distance. Without a distance on the panel (the
  // readout turned off, or nothing measured since the last redraw), while the
  // view is clouded, or, with the moon names on, off every moon, it beeps and
  // copies nothing.
  void CopyReading();
  // The line CopyReading puts on the clipboard; empty when it beeps instead.
  std::string ReadingLine() const;

  // Drawing steps, each into the context it is given.
  void DrawField(platform::DisplayContext& dc);
  void DrawMoons(platform::DisplayContext& dc);
  void BlankLabelBox(platform::DisplayContext& dc);
  void BlankLowerPanel(platform::DisplayContext& dc);
  void LabelMoonAt(platform::DisplayContext& dc, std::int16_t x, std::int16_t y);
  void ShowPointerXY(platform::DisplayContext& dc, std::int16_t x, std::int16_t y);
  void BlankReadoutBox(platform::DisplayContext& dc);
  void ShowDateTimeLines(platform::DisplayContext& dc);
  void BlankDateBox(platform::DisplayContext& dc);

  // JD of the instant, its dynamical time, the moons and their pixel points.
  void ComputeMoons();
  // The magnification buttons' one rule.
  void SelectMagnification(ViewState state, std::int8_t index);
  // Draws a text and keeps it as what the place shows.
  void ShowText(platform::DisplayContext& dc, int x, int y, const std::string& text,
                std::string& place);

  // The main window that made the view (options, colour depth, its link).
  MainWindowLink mainWindow;
  // The current observation instant (UT) and the interval in hours.
  ephemeris::ObsDateTime obsDateTime;
  // Jupiter's centre in the field and the scale of the current magnification.
  ephemeris::FieldView fieldView;
  // The moons at the current instant, filled by each redraw.
  ephemeris::SatellitePositions satellites{};
  // The moons' pixel points, (0, 0) for a moon hidden behind Jupiter.
  ephemeris::MoonScreenPoints moonPoints{};
  // The five buttons, owned by the window as its children.
  platform::PushButton* button100X = nullptr;
  platform::PushButton* button200X = nullptr;
  platform::PushButton* button300X = nullptr;
  platform::PushButton* button400X = nullptr;
  platform::PushButton* nextButton = nullptr;
  // What the field shows.
  ViewState viewState = ViewState::View100X;
  // The magnification state to return to when the clouds lift.
  ViewState stateBeforeClouds = ViewState::View100X;
  // The crosshair shown during a measurement.
  platform::Cursor* measureCursor = nullptr;
  // The cursor the crosshair replaced.
  platform::Cursor* savedCursor = nullptr;
  // The context a measurement holds from button press to release.
  std::unique_ptr<platform::DisplayContext> drawDC;
  // A measurement is under way: the mouse is captured.
  bool measuring = false;
  // The label box is known to be blank.
  bool labelBoxBlank = false;
  // The moon (1 to 4) whose name the label box shows, 0 for none.
  std::int16_t identifiedMoon = 0;
  // The texts the window's text places show now.
  ShownTexts shown;
  // The distance readout the lower panel shows now, none when it shows none:
  // what Ctrl+C copies. Only the reading on the screen is kept, never a list.
  std::optional<ephemeris::DistanceReadout> shownReadout;
};

}  // namespace telescope
