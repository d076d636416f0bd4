// The program's entry: the window system, the resources, the application
// "Menu" and its message loop.
#include "app/exerciseapplication.h"
#include "platform/application.h"
#include "platform/resourcetypes.h"
#include "resources/programresources.h"

int main(int argc, char** argv) {
  platform::Runtime runtime(argc, argv);
  platform::UseResources(resources::ProgramResources());
  int code = 0;
  {
    app::ExerciseApplication app("Menu");
    code = app.Run();
  }
  return code;
}
