// The program's main window in a fresh folder of its own, with one-pixel
// pictures of distinct colours under the options' default names, so that a
// test can tell from the window which picture was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "options/optionsrecord.h"
#include "platform/clock.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "shell/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/programfixture.h"
#include "tests/support/scripteddriver.h"
#include "tools/gen/imagegen/bmpheaders.h"

namespace shelltest {

// The application object as the program makes it, made with no arguments
// (for fixtures built on MainWindowTest that make their own).
class TestApplication : public app::ExerciseApplication {
 public:
  TestApplication() : app::ExerciseApplication("Menu") {}
};

// Colours of the logo and title pictures.
inline constexpr platform::Rgb kLogoColour{0, 160, 0};
inline constexpr platform::Rgb kTitleColour{200, 0, 0};
inline constexpr platform::Rgb kFieldColour{0, 0, 120};
// The ground the main window shows after the login, and its background before.
inline constexpr platform::Rgb kLightGray{192, 192, 192};
inline constexpr platform::Rgb kWindowBackground{255, 255, 255};

// Writes a BMP file of one pixel in `colour`: 1 bit per pixel, a colour table
// of two entries, bottom-up rows.
inline void WriteOnePixelBitmap(const std::string& name, platform::Rgb colour) {
  constexpr std::uint32_t kBitsOffset = 14 + 40 + 2 * 4;
  imagegen::BmpHeaders headers;
  headers.fileSize = kBitsOffset + 4;
  headers.offBits = kBitsOffset;
  headers.width = 1;
  headers.height = 1;
  headers.bitCount = 1;
  headers.imageSize = 4;
  headers.coloursUsed = 2;
  std::vector<std::uint8_t> file;
  imagegen::PutBmpHeaders(file, headers);
  for (const platform::Rgb c : {colour, platform::Rgb{255, 255, 255}}) {
    file.insert(file.end(), {c.blue, c.green, c.red, 0});
  }
  file.insert(file.end(), 4, 0);  // the one row: pixel 0, padded to 4 bytes
  testsupport::WriteBytes(name, file);
}

class MainWindowTest : public testsupport::ProgramTest {
 protected:
  void SetUp() override {
    platform::test::SetSystemPaletteEntries(20);
    options::OptionsRecord defaults{};
    options::SetDefaultOptions(defaults);
    WriteOnePixelBitmap(defaults.LogoBitmap256, kLogoColour);
    WriteOnePixelBitmap(defaults.TitleBitmap256, kTitleColour);
    for (const char* name : {defaults.Bitmap100X256, defaults.Bitmap200X256, defaults.Bitmap300X256,
                             defaults.Bitmap400X256, defaults.CloudsBitmap256}) {
      WriteOnePixelBitmap(name, kFieldColour);
    }
  }
  void TearDown() override {
    // The program ends while the script still answers for it.
    EndProgram();
    driver_.reset();
    platform::SetClockForTesting({});
  }

  // Writes jupopts.ini with the defaults as `change` leaves them, before the
  // program starts.
  static void WriteOptions(const std::function<void(options::OptionsRecord&)>& change) {
    options::OptionsRecord record{};
    options::SetDefaultOptions(record);
    change(record);
    options::SaveOptions(record);
  }

  // Chooses Log In from the menu bar; false when it is grayed.
  bool ChooseLogIn() { return platform::test::ChooseMenu(Main(), resources::kCmLogIn); }
  bool ChooseStart() { return platform::test::ChooseMenu(Main(), resources::kCmStart); }

  // The script of the modal dialogs and message boxes; a table of cases
  // starts a new one for each program start.
  testsupport::ScriptedDriver& Script() { return *driver_; }
  testsupport::ScriptedDriver& NewScript() {
    driver_.reset();  // uninstalls the old script and reports its unused steps
    driver_ = std::make_unique<testsupport::ScriptedDriver>();
    return *driver_;
  }

  std::unique_ptr<testsupport::ScriptedDriver> driver_ = std::make_unique<testsupport::ScriptedDriver>();
};

}  // namespace shelltest
