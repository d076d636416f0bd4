#!/usr/bin/env python3
"""End-to-end run of the real taldris-class in a real X window.

Starts its own Xvfb (-displayfd) and a class folder made from the answer
key (taldris-moons --format sheet): a careful group, a group that swapped
Io and Europa on three nights, a sheet that does not read and a CSV file
that is no sheet. Opens the folder in taldris-class, goes to the second
group with the arrow key, finds its row on the screen as the pixels the
selection changed, double-clicks it with xdotool and waits for the group's
view: its sky comparison shows the swapped readings in the suspects'
colour. Screenshots of both windows go to the artifacts folder.

--scale 2 runs the program with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb, xdotool or import is missing.
"""

import csv
import io
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_test import Failure, die_with_parent, start_xvfb  # noqa: E402
from notebook_e2e_test import road_main, wait_for  # noqa: E402

WAIT_SECONDS = 20
# The colour of a reading the sky check suspects, as the readings table marks it.
SUSPECT = (255, 226, 150)
SWAPPED_ROWS = (1, 4, 7)


def answer_key(moons, start, interval, count):
    return subprocess.run([moons, "--format", "sheet", "--start", start, "--interval", str(interval), "--count",
                           str(count)], check=True, capture_output=True, text=True).stdout


def swapped(text, rows):
    """The sheet with Io's and Europa's cells exchanged on the given rows."""
    lines = [line for line in text.splitlines() if not line.startswith("#")]
    table = list(csv.reader(lines))
    header = table[0]
    io_at, europa_at = header.index("io"), header.index("europa")
    for r in rows:
        row = table[1 + r]
        row[io_at], row[europa_at] = row[europa_at], row[io_at]
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(table)
    return out.getvalue()


def make_folder(folder, moons):
    os.makedirs(folder)
    key = answer_key(moons, "1995-03-01", 6, 100)
    with open(os.path.join(folder, "b-swapped.csv"), "w") as f:
        f.write("# names: Ada Quill; Ben Ortiz\n# table: 1\n" + swapped(key, SWAPPED_ROWS))
    with open(os.path.join(folder, "a-careful.csv"), "w") as f:
        f.write("# names: Cem Ruiz\n# table: 2\n" + answer_key(moons, "1995-04-01", 7, 90))
    with open(os.path.join(folder, "c-broken.csv"), "w") as f:
        f.write("date,time_ut,io\n1995-03-01,00:00,1.2.3\n")
    with open(os.path.join(folder, "notes.csv"), "w") as f:
        f.write("shopping,eggs\n")


class Session:
    def __init__(self, args, scratch, display):
        self.scale = args.scale
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("QT_") and k != "WAYLAND_DISPLAY"}
        self.env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=os.path.join(scratch, "home"),
                        XDG_RUNTIME_DIR=scratch)
        if self.scale != 1:
            self.env["QT_SCALE_FACTOR"] = str(self.scale)
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.program = None
        self.log = os.path.join(scratch, "class.log")

    def xdo(self, *words):
        return subprocess.run(["xdotool", *map(str, words)], env=self.env, capture_output=True, text=True)

    def wait_window(self, pattern):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.program.poll() is not None:
                raise Failure(f"taldris-class ended (code {self.program.returncode})\n{self.output()}")
            found = self.xdo("search", "--onlyvisible", "--name", pattern).stdout.split()
            if found:
                return int(found[-1])
            time.sleep(0.05)
        raise Failure(f"no window {pattern} within {WAIT_SECONDS} s")

    def output(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def shot(self, window):
        """The window's pixels: width, height and rows of RGB bytes."""
        geometry = self.xdo("getwindowgeometry", window).stdout
        size = [line for line in geometry.splitlines() if "Geometry:" in line][0].split()[-1]
        width, height = map(int, size.split("x"))
        shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True)
        if shot.returncode != 0 or len(shot.stdout) != width * height * 3:
            raise Failure("import failed: " + shot.stderr.decode(errors="replace"))
        return width, height, shot.stdout

    def save(self, window, path):
        subprocess.run(["import", "-window", str(window), path], env=self.env)


def selection_band(before, after):
    """The box (x0, y0, x1, y1) of the band that turned one colour across
    most of the window's width between two shots: a row newly selected (a
    focus frame or a header's mark changes only a few pixels of a line)."""
    width, height, a = before
    _, _, b = after
    band = None
    for y in range(height):
        row = slice(y * width * 3, (y + 1) * width * 3)
        if a[row] == b[row]:
            continue
        counts = {}
        xs = []
        for x in range(width):
            i = (y * width + x) * 3
            if a[i:i + 3] != b[i:i + 3]:
                colour = bytes(b[i:i + 3])
                counts[colour] = counts.get(colour, 0) + 1
                xs.append(x)
        if max(counts.values()) * 2 < width:
            continue
        x0, x1 = min(xs), max(xs)
        band = (x0, y, x1, y) if band is None else (min(band[0], x0), band[1], max(band[2], x1), y)
    return band


def colour_pixels(shot, colour, tolerance=3):
    _, _, data = shot
    count = 0
    for pixel in zip(data[0::3], data[1::3], data[2::3]):
        if all(abs(p - c) <= tolerance for p, c in zip(pixel, colour)):
            count += 1
    return count


def run(args, scratch):
    folder = os.path.join(scratch, "class")
    make_folder(folder, args.moons)
    before_files = {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}
    xvfb, display = start_xvfb(1400 * args.scale, 950 * args.scale)
    session = Session(args, scratch, display)
    window = group = None
    try:
        with open(session.log, "wb") as log:
            session.program = subprocess.Popen([args.program, folder], env=session.env, stdout=log,
                                               stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        window = session.wait_window(r"Taldris class view$")
        session.xdo("windowfocus", "--sync", window)
        time.sleep(0.8)
        # The table has the keys, its first row current; the arrow key goes
        # to the second group's row, the band that turned the selection's colour.
        before = session.shot(window)
        session.xdo("key", "--clearmodifiers", "Down")
        box = wait_for(lambda: selection_band(before, session.shot(window)), "row selected by the arrow key")
        x0, y0, x1, y1 = box
        if y1 - y0 > 40 * args.scale:
            raise Failure(f"the selection changed a box {box}, more than one row")
        print("selected row on the screen:", box)
        # Double click on the row's middle, within the file's column.
        at_x, at_y = x0 + min(40 * args.scale, (x1 - x0) // 2), (y0 + y1) // 2
        session.xdo("mousemove", "--window", window, at_x, at_y)
        session.xdo("click", "--repeat", "2", "--delay", "80", "1")
        group = session.wait_window(r"^b-swapped\.csv .*group view")
        time.sleep(0.8)
        shot = session.shot(group)
        marked = colour_pixels(shot, SUSPECT)
        # Six swapped cells (Io and Europa on three nights), each a table cell
        # of at least 40 x 15 logical pixels in the suspects' colour.
        least = 6 * 40 * 15 * args.scale * args.scale // 2
        print(f"pixels in the suspects' colour in the group view: {marked} (at least {least})")
        if marked < least:
            raise Failure(f"the group view shows {marked} pixels of the suspects' colour, fewer than {least}")
        if args.artifacts:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"classview-window-x{args.scale}.png"))
            session.save(group, os.path.join(args.artifacts, f"classview-group-x{args.scale}.png"))
        after_files = {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}
        if after_files != before_files:
            raise Failure("the class view changed the folder's files")
    except Failure:
        if args.artifacts and window:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"classview-failed-x{args.scale}.png"))
        raise
    finally:
        if session.program and session.program.poll() is None:
            session.program.terminate()
            session.program.wait(timeout=5)
        xvfb.terminate()
        xvfb.wait(timeout=5)


def main():
    return road_main(run, "taldris-class-e2e-", ("--program", "--moons"))


if __name__ == "__main__":
    sys.exit(main())
