/*
 * Keeps one current cursor and mirrors it in Qt's stack of override cursors. Id 0 means the arrow,
 * shown by having no override; another shape takes one stack entry, which SetCursor pushes, swaps
 * or pops.
 */
#include "platform/cursor.h"

#include <QGuiApplication>
#include <map>
#include <memory>

#include "platform/resourcesqt.h"
#include "platform/resourcetypes.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

Cursor* gCurrentCursor = nullptr;

std::map<int, std::unique_ptr<Cursor>>& CursorTable() {
  static std::map<int, std::unique_ptr<Cursor>> table;
  return table;
}

}  // namespace

Cursor* Cursor::Arrow() {
  static Cursor arrow(0);
  return &arrow;
}

// Each id gets one lasting object, made on first use, so equal ids give equal pointers for
// SetCursor to compare.
Cursor* Cursor::Load(int id) {
  if (!FindCursor(id)) return nullptr;
  auto& slot = CursorTable()[id];
  if (!slot) slot.reset(new Cursor(id));
  return slot.get();
}

Cursor* CurrentCursor() { return gCurrentCursor ? gCurrentCursor : Cursor::Arrow(); }

Cursor* SetCursor(Cursor* cursor) {
  Cursor* previous = CurrentCursor();
  if (!cursor) cursor = Cursor::Arrow();
  if (cursor == previous) return previous;
  const bool hadOverride = previous->Id() != 0;
  if (cursor->Id() == 0) {
    if (hadOverride) QGuiApplication::restoreOverrideCursor();
  } else if (const CursorTemplate* shape = FindCursor(cursor->Id())) {
    const QCursor shown = detail::CursorFor(*shape, detail::DisplayScale());
    if (hadOverride) {
      // Changing the entry in place keeps the stack one deep; a second push would outlast the
      // single restore above.
      QGuiApplication::changeOverrideCursor(shown);
    } else {
      QGuiApplication::setOverrideCursor(shown);
    }
  }
  gCurrentCursor = cursor;
  return previous;
}

}  // namespace platform
