#include "resources/programresources.h"

namespace resources {

const platform::ResourceSet& ProgramResources() {
  static const platform::ResourceSet resources{
      {MainMenu()},
      {
          // Dialog templates are added here as their dialogs are built.
          HelpAboutTemplate(),
          LoginTemplate(),
          PasswordTemplate(),
          PasswordConfirmTemplate(),
          StartObsTemplate(),
          StartupTemplate(),
      },
      {MeasureCursor()},
      {ProgramIcon()},
  };
  return resources;
}

}  // namespace resources
