// The help window: a top-level window that shows a plain-text file line by
// line and scrolls it. Each Help command opens one; several may be open at
// once, placed in a cascade.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/displaycontext.h"
#include "platform/file.h"
#include "platform/window.h"
#include "platform/scroller.h"

namespace shell {

class MainWindow;

class HelpWindow : public platform::Window {
 public:
  // The longest file name kept, in bytes; a longer one is cut to it.
  static constexpr std::size_t kMaxFileNameLength = 79;

  // Opens the file under `fileName` exactly as given (cut to 79 characters,
  // or at a zero byte); the window is worth creating only when fileOpened is
  // true. It takes the next place in the owner's cascade.
  HelpWindow(MainWindow* owner, std::string_view title, std::string_view fileName);
  // Closes the file; the owner's cascade loses the window with it.
  ~HelpWindow() override;

  // The main window the help window belongs to.
  MainWindow* Owner() const { return owner_; }
  // The help file's name as opened (up to 79 characters).
  const std::string& FileName() const { return fileName_; }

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

  MainWindow* owner_;
  std::string fileName_;
};

}  // namespace shell
