#include "platform/windowregistry.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform::detail {
namespace {

// Messages being handled right now (nested).
int gDispatchDepth = 0;
bool gPaintsScheduled = false;
bool gDeletesScheduled = false;
// The window that holds the mouse capture, as the program asked for it.
Window* gCapture = nullptr;

std::vector<Window*>& PendingDeletes() {
  static std::vector<Window*> pending;
  return pending;
}

std::vector<Window*>& PaintQueue() {
  static std::vector<Window*> queue;
  return queue;
}

std::vector<Window*>& TopLevels() {
  static std::vector<Window*> windows;
  return windows;
}

void Remove(std::vector<Window*>& list, Window* window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

}  // namespace

DispatchGuard::DispatchGuard() { ++gDispatchDepth; }

DispatchGuard::~DispatchGuard() {
  if (--gDispatchDepth == 0) FlushPendingDeletes();
}

DepthHold::DepthHold() { ++gDispatchDepth; }

DepthHold::~DepthHold() { --gDispatchDepth; }

bool InMessage() { return gDispatchDepth > 0; }

void QueueDelete(Window* window) { PendingDeletes().push_back(window); }

void ScheduleDeletes() {
  if (gDeletesScheduled || !QCoreApplication::instance()) return;
  gDeletesScheduled = true;
  QTimer::singleShot(0, qApp, [] {
    gDeletesScheduled = false;
    FlushPendingDeletes();
  });
}

void FlushPendingDeletes() {
  if (gDispatchDepth > 0) return;  // the outermost message deletes them
  while (!PendingDeletes().empty()) {
    std::vector<Window*> batch;
    batch.swap(PendingDeletes());
    for (Window* w : batch) delete w;
  }
}

void QueuePaint(Window* window) { PaintQueue().push_back(window); }

void SchedulePaints() {
  if (gPaintsScheduled) return;
  gPaintsScheduled = true;
  QTimer::singleShot(0, qApp, [] { DeliverPaints(); });
}

void DeliverPaints() {
  gPaintsScheduled = false;
  // Paints are messages: windows they destroy are deleted when all are done.
  DispatchGuard guard;
  // A paint may invalidate other windows; keep going until none is left.
  while (!PaintQueue().empty()) {
    std::vector<Window*> queue;
    queue.swap(PaintQueue());
    for (Window* w : queue) {
      // A window destroyed by an earlier paint has left the queue already.
      if (WindowImpl* impl = WindowImpl::Of(*w)) impl->PaintNow();
    }
  }
}

void AddTopLevel(Window* window) { TopLevels().push_back(window); }

const std::vector<Window*>& TopLevelWindowList() { return TopLevels(); }

Window* CaptureWindow() { return gCapture; }

void SetCaptureWindow(Window* window) { gCapture = window; }

void ForgetScreenWindow(Window* window) {
  Remove(PaintQueue(), window);
  Remove(TopLevels(), window);
  if (gCapture == window) gCapture = nullptr;
}

void ForgetWindowObject(Window* window) {
  ForgetScreenWindow(window);
  Remove(PendingDeletes(), window);
}

}  // namespace platform::detail
