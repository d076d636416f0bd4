#include "shell/reminderbox.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/file.h"
#include "platform/messagebox.h"
#include "platform/utf8text.h"
#include "shell/textlines.h"

namespace shell {

namespace {

// A zero-terminated text in a fixed buffer; each append stops when the
// buffer is full, leaving room for the zero, and never keeps part of a
// character. Once an append is cut short the text is full.
class BoundedText {
 public:
  BoundedText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }
  void Append(std::string_view text) {
    if (full_) return;
    const std::size_t room = size_ - 1 - length_;
    const std::size_t n = platform::FittingLength(text, room);
    std::memcpy(buffer_ + length_, text.data(), n);
    length_ += n;
    buffer_[length_] = '\0';
    full_ = n < text.size() || length_ == size_ - 1;
  }
  std::string_view View() const { return {buffer_, length_}; }
  bool Full() const { return full_; }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
  bool full_ = false;
};

}  // namespace

std::int16_t ReminderBox(platform::Window* owner, std::string_view path, std::string_view caption,
                         std::uint32_t style) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReminderBufferSize]);
  if (!buffer) return kReminderNoMemory;

  platform::File file;
  if (OpenTextFile(file, path) != 0) return kReminderOpenFailed;

  BoundedText text(buffer.get(), kReminderBufferSize);
  std::string line;
  // A read error ends the reminder where it happened; the question follows.
  // Once the buffer is full nothing more could be added, so a long file is
  // not read to its end.
  while (!text.Full() && ReadShownLine(file, line) == LineRead::Line) {
    text.Append(line);
    text.Append("\r\n");
  }
  text.Append("\r\n");
  text.Append(kReminderQuestion);
  file.Close();
  return static_cast<std::int16_t>(platform::MessageBox(owner, text.View(), caption, style));
}

}  // namespace shell
