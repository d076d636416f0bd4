// The benchmarks' way to the telescope view's handlers and readouts, called
// directly rather than through the widgets, so that only the view's own work
// is timed.
#pragma once

#include <cstdint>

#include "platform/displaycontext.h"
#include "telescope/observationwindow.h"

struct ObservationWindowTestAccess {
  explicit ObservationWindowTestAccess(telescope::ObservationWindow& view) : view_(view) {}

  void Select100X(platform::Message& message) { view_.Select100X(message); }
  void Select400X(platform::Message& message) { view_.Select400X(message); }
  void NextStep(platform::Message& message) { view_.NextStep(message); }
  void Measure(platform::DisplayContext& dc, std::int16_t x, std::int16_t y) {
    view_.Measure(dc, x, y);
  }

 private:
  telescope::ObservationWindow& view_;
};
