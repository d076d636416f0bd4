// A logical palette: the colours an image wants the display to provide.
// Plain data, so that bitmap files can be read without the window system;
// display contexts select and realize it.
#pragma once

#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

class DisplayContext;

class Palette {
 public:
  explicit Palette(std::vector<Rgb> entries) : entries_(std::move(entries)) {}
  const std::vector<Rgb>& Entries() const { return entries_; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // How often the palette has been realized into a display context.
  int RealizeCount() const { return realizeCount_; }

 private:
  friend class DisplayContext;
  std::vector<Rgb> entries_;
  int realizeCount_ = 0;
};

}  // namespace platform
