// Mouse cursors: the standard arrow and the program's cursor resources.
#pragma once

namespace platform {

class Cursor {
 public:
  // The standard arrow.
  static Cursor* Arrow();
  // A cursor resource of the program, by number; none when there is none.
  static Cursor* Load(int id);
  int Id() const { return id_; }

 private:
  explicit Cursor(int id) : id_(id) {}
  int id_;
};

// Sets the mouse cursor and returns the one it replaces.
Cursor* SetCursor(Cursor* cursor);
Cursor* CurrentCursor();

}  // namespace platform
