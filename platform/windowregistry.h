// The platform's lists of windows: the top-level windows on the screen, the
// window holding the mouse capture, the windows waiting for their paint
// message, and the destroyed window objects waiting to be deleted.
//
// Window objects are deleted only when no message is being handled, so that
// a handler may destroy its own window and still return through it.
#pragma once

#include <vector>

namespace platform {
class Window;
}

namespace platform::detail {

// Counts as a message being handled for its lifetime; the outermost one
// deletes the destroyed window objects at its end.
struct DispatchGuard {
  DispatchGuard();
  ~DispatchGuard();
};

// Counts as a message being handled without deleting anything at its end.
struct DepthHold {
  DepthHold();
  ~DepthHold();
};

// Whether a message is being handled now.
bool InMessage();

// Adds a destroyed window object to those waiting for deletion.
void QueueDelete(Window* window);
// Deletes the waiting window objects once control is back in the event loop:
// a window destroyed outside any message stays a valid (destroyed) object
// until then, so its caller may still look at it.
void ScheduleDeletes();
// Deletes the destroyed window objects, unless a message is being handled
// (the outermost one then deletes them when it is done).
void FlushPendingDeletes();

// Adds a window to those waiting for their paint message.
void QueuePaint(Window* window);
// Schedules delivery of pending paint messages.
void SchedulePaints();
// Delivers every pending paint message now.
void DeliverPaints();

// Adds a window to the top-level windows on the screen.
void AddTopLevel(Window* window);
// The top-level windows on the screen, in creation order.
const std::vector<Window*>& TopLevelWindowList();

// The window holding the mouse capture, or none.
Window* CaptureWindow();
void SetCaptureWindow(Window* window);

// Takes a window whose screen window is gone out of the paint queue, the
// top-level list and the capture.
void ForgetScreenWindow(Window* window);
// Takes a window object that is being deleted out of every list.
void ForgetWindowObject(Window* window);

}  // namespace platform::detail
