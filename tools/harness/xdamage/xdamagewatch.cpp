// taldris-xdamage: prints a line for every change drawn on the X screen of
// $DISPLAY, as the X server's Damage extension reports it on the root window
// (every window's drawing lands there): "T X Y W H", T the CLOCK_MONOTONIC
// time in seconds at which the report was read, the rest the changed
// rectangle in screen pixels. The first line, "ready T", says the watch is
// on. Runs until killed or the server goes away. The benchmarks read it to
// time a window from its start, or from a key sent to it, to its picture.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "taldris-xdamage: cannot open the display\n");
    return 2;
  }
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "taldris-xdamage: the X server has no Damage extension\n");
    return 2;
  }
  // Each drawing reported as its own rectangle, nothing merged away.
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  std::printf("ready %.6f\n", Now());
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != eventBase + XDamageNotify) continue;
    const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
    std::printf("%.6f %d %d %d %d\n", Now(), damage->area.x, damage->area.y, damage->area.width,
                damage->area.height);
    std::fflush(stdout);
  }
}
