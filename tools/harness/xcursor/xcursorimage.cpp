// taldris-xcursor: prints the X server's current cursor image, read through
// the XFixes extension, for the end-to-end test. Output: a line
// "width height xhot yhot", then one line per row with a character per
// pixel: '.' transparent, '#' opaque white, 'o' opaque black, '?' anything else.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "taldris-xcursor: cannot open the display\n");
    return 1;
  }
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "taldris-xcursor: no XFixes extension\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    std::fprintf(stderr, "taldris-xcursor: no cursor image\n");
    return 1;
  }
  std::printf("%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // ARGB, premultiplied, one pixel in each unsigned long.
      const unsigned long argb = image->pixels[y * image->width + x] & 0xFFFFFFFFUL;
      const unsigned alpha = (argb >> 24) & 0xFF;
      const unsigned rgb = argb & 0xFFFFFF;
      char c = '?';
      if (alpha == 0) {
        c = '.';
      } else if (alpha == 0xFF && rgb == 0xFFFFFF) {
        c = '#';
      } else if (alpha == 0xFF && rgb == 0) {
        c = 'o';
      }
      std::putchar(c);
    }
    std::putchar('\n');
  }
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
