// The help window: a top-level window that shows a plain-text file line by
// line and scrolls it. Each Help command opens one; several may be open at
// once, placed in a cascade.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/displaycontext.h"
#include "platform/file.h"
#include "platform/window.h"
#include "platform/scroller.h"

class MainWindow;

// Help windows alive now. It places each new window in the cascade: it is 0
// when the program starts, rises with each construction and falls with each
// destruction.
extern std::int16_t helpWindowCount;

class HelpWindow : public platform::Window {
 public:
  // Opens the file under `fileName` exactly as given (cut to 79 characters);
  // the window is worth creating only when fileOpened is true.
  HelpWindow(MainWindow* owner, std::string_view title, std::string_view fileName);
  // Closes the file and leaves the cascade.
  ~HelpWindow() override;

  // The main window the help window belongs to; kept, not read.
  MainWindow* owner;
  // The help file's name as given, zero-terminated (up to 79 characters).
  char fileName[80] = {};
  // The file was opened for reading at construction.
  bool fileOpened = false;
  // Widest line + 20, in pixels; 0 until the first paint has measured the text.
  std::int32_t textWidth = 0;
  // Number of lines times lineHeight, in pixels.
  std::int32_t textHeight = 0;
  // Distance between line tops in pixels; 15 until the text is measured.
  std::int16_t lineHeight = 15;
  // The help file, open for reading while the window lives.
  platform::File textFile;

  // Fits the scroll units and ranges to the text and the client area, then
  // repaints the whole window.
  void AdjustScroller();

 protected:
  void Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) override;

 private:
  // The size message: the base handling, then AdjustScroller unless the
  // window was minimized.
  void WmSize(platform::Message& message);
  // Reads the whole file once: the widest line, the tallest line and the
  // number of lines.
  void MeasureText(platform::DisplayContext& dc);
};
