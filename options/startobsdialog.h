// The start date and time dialog: the UT instant at which the observation
// starts and the interval each Next advances it by.
#pragma once

#include "ephemeris/calendar.h"
#include "platform/dialog.h"

namespace options {

class StartObsDialog : public platform::Dialog {
 public:
  // Shows and edits `dateTime`, which belongs to the caller.
  StartObsDialog(platform::Window* parent, ephemeris::ObsDateTime& dateTime);

  // The record shown and edited. OK writes the typed values into it when they
  // name an instant the calendar has (year -4000 to 8000, a day the month
  // has, a time of day below 24 h) and the interval reads as a number of
  // hours; otherwise a stop box names the first wrong field, the dialog stays
  // open with what was typed and the record keeps its values.
  ephemeris::ObsDateTime* dateTime;
  // OK was pressed and its values taken (false at construction; Cancel and a
  // refused OK leave it as it was).
  bool accepted = false;

  void Ok() override;

 protected:
  void SetupWindow() override;
};

}  // namespace options
