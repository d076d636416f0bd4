// The start date and time dialog: the UT instant at which the observation
// starts and the interval each Next advances it by.
#pragma once

#include "ephemeris/calendar.h"
#include "platform/dialog.h"

class StartObsDialog : public platform::Dialog {
 public:
  // Shows and edits `dateTime`, which belongs to the caller.
  StartObsDialog(platform::Window* parent, ephemeris::ObsDateTime& dateTime);

  // The record shown and edited; OK writes the typed values straight into it.
  ephemeris::ObsDateTime* dateTime;
  // OK was pressed (false at construction; Cancel leaves it as it was).
  bool accepted = false;

  void Ok() override;

 protected:
  void SetupWindow() override;
};
