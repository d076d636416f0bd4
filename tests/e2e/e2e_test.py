#!/usr/bin/env python3
"""End-to-end runs of the real taldris executable in a real X window.

Each run starts its own Xvfb on a free display (no window manager, so windows
have no decorations and window coordinates are exact), starts taldris in a
fresh working folder holding copies of the data files, and drives it as a
person would, with xdotool keys and mouse presses. Pictures are read from
screenshots taken with ImageMagick's `import` as binary PPM.

Roads:
  student     Log In, Start on 1992-12-16 0 h UT with a 24-hour interval,
              the moon dots at 100X and 400X, the moon label, Ctrl+C
              copying the reading to the clipboard, Enter after a click on
              400X (Next), Tab to 300X and Enter (300X), Quit through the
              reminder box.
  supervisor  the instructor's road: Supervisor, the password, a picture
              folder whose name is not ASCII typed as the Directory Path and
              the cloud percentage changed to 100, saved to jupopts.ini; then
              Start (the field image from that folder) and two Next presses,
              each clouding the view (the clouds image from it), Ctrl+C on
              the clouded sky copying nothing; Quit.
  frames      under a window manager (--window-manager, Debian's openbox):
              three wrong passwords, and the "Options Access Denied!" box
              framed wide enough for its whole caption, without minimize
              and maximize; closing it by its frame answers OK. Minimize
              on a dialog, a message box or the main window shows it again
              at once and leaves no window iconic. A second run changes the
              password: "Confirm Password Change" is framed just wide enough
              for its caption.

The student road also reads the cursor during a press from the X server
(XFixes, through the taldris-xcursor helper given by --xcursor), shows a
reminder whose first line holds a tag, and scrolls a help window by the
mouse wheel and by Page Down.

--scale 2 runs the program with QT_SCALE_FACTOR=2: every logical pixel is then
a 2 x 2 block of device pixels, and the checks read the picture in logical
pixels (dots must be exact blocks, the pointer is handed over in logical
pixels).

Standard library only, plus Xvfb, xdotool, xclip and ImageMagick's import
and convert (and openbox for the frames road).
"""

import argparse
import csv
import ctypes
import io
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Colours of a moon dot: the centre cross and the four corners (red, green, blue).
DOT_CENTRE = (192, 128, 0)
DOT_CORNER = (128, 64, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# Moon points of 1992 December 16, 0 h UT, in view pixels (Io, Europa,
# Ganymede, Callisto), at 100X and at 400X.
POINTS_100X = [(277, 166), (385, 167), (323, 171), (382, 175)]
POINTS_400X = [(173, 172), (609, 174), (361, 190), (594, 208)]

# Places of the telescope view, in its logical client coordinates:
# rectangles (left, top, right, bottom), right and bottom exclusive.
FIELD = (0, 0, 635, 330)
DATE_BOX = (0, 330, 195, 436)
LABEL_BOX = (440, 350, 635, 370)
READOUT_BOX = (440, 375, 635, 436)
BUTTON_CENTRES = {"400X": (305, 401), "Next": (384, 382)}

# Nights stepped over with Enter while the default options cloud the view.
MAX_CLOUDED_NEXTS = 8

# The folder of pictures the instructor's road types as the Directory Path.
PICTURE_FOLDER = "Bilder-\u0141\u00f3d\u017a-j\u00fcrgen"  # Łódź, jürgen

# The cloud percentage the instructor's road saves: every Next clouds over.
PERCENT_CLOUDY = 100

# The measuring cursor: white on row 14 and in column 15 in these runs, the
# rest transparent; hot spot (15, 14).
CROSSHAIR_ROW, CROSSHAIR_ROW_RUNS = 14, [(1, 6), (10, 12), (18, 20), (24, 29)]
CROSSHAIR_COLUMN, CROSSHAIR_COLUMN_RUNS = 15, [(0, 5), (9, 11), (17, 19), (23, 28)]
CROSSHAIR_SIZE, CROSSHAIR_HOT = 32, (15, 14)

# A reminder whose first line holds tags, and the same lines without them.
REMINDER_TAGGED = "Hand in <b>your table</b> & <name> sheet\nSecond line <i>x</i>\n"
REMINDER_PLAIN = "Hand in your table & name sheet\nSecond line x\n"
QUIT_BOX = r"^\*\* Exercise Finished\? \*\*$"

# The main window's client area, logical pixels.
CLIENT_WIDTH, CLIENT_HEIGHT = 635, 436

# The X screen of every run, device pixels: the main window at ratio 2
# (1270 x 910) fits on it.
SCREEN = (1600, 1200)

# Exit code of a run that cannot take place here (ctest's SKIP_RETURN_CODE).
SKIPPED = 77

# How long any one thing may take to appear before the run fails, seconds.
WAIT_SECONDS = 20.0


class Failure(Exception):
    """A check of the run did not hold."""


def die_with_parent():
    """Child process set-up: end the child when this script dies, so that a
    killed test run leaves no X server or program behind."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM)


def start_xvfb(width, height):
    """An Xvfb server of its own with one screen of width x height pixels:
    the process and its display name, once it accepts clients. -displayfd:
    the server picks a free display number and writes it to the pipe when
    it is ready."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=die_with_parent)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WAIT_SECONDS
    try:
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or xvfb.poll() is not None:
                    raise Failure("Xvfb did not start")
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not report its display")
                number += chunk
    except Failure:
        xvfb.kill()
        xvfb.wait()
        raise
    return xvfb, ":" + number.decode().strip()


# --- pictures ---------------------------------------------------------------

class Picture:
    """An RGB screenshot, 8 bits a channel, addressed in device pixels."""

    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    @staticmethod
    def from_ppm(data):
        # Binary PPM: "P6", width, height, maximum, one white-space byte, samples.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at) + 1
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure(f"unexpected picture format {fields[0]!r}, maximum {fields[3]!r}")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[at + 1:at + 1 + 3 * width * height]
        if len(pixels) != 3 * width * height:
            raise Failure("screenshot cut short")
        return Picture(width, height, pixels)

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise Failure(f"({x}, {y}) lies outside the {self.width} x {self.height} screenshot")
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def crop(self, width, height):
        """The top-left width x height pixels."""
        rows = [self.pixels[3 * y * self.width:3 * (y * self.width + width)] for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def write_png(self, path):
        """Saves the picture (through ImageMagick)."""
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.pixels, check=True)


class View:
    """A screenshot of the main window read in the client area's logical
    pixels: logical (x, y) is the device block at (scale x, top + scale y)."""

    def __init__(self, picture, top, scale):
        self.picture = picture
        self.top = top
        self.scale = scale

    def block(self, x, y):
        """The colours of the device pixels of logical pixel (x, y)."""
        s = self.scale
        return [self.picture.at(s * x + i, self.top + s * y + j) for j in range(s) for i in range(s)]

    def at(self, x, y):
        """The colour of logical pixel (x, y), which must be one flat block."""
        colours = set(self.block(x, y))
        if len(colours) != 1:
            raise Failure(f"logical pixel ({x}, {y}) is not one colour: {sorted(colours)} (blurred scaling?)")
        return colours.pop()

    def region(self, rect):
        """Every device pixel of a logical rectangle, row by row."""
        left, top, right, bottom = rect
        s = self.scale
        return [self.picture.at(x, self.top + y)
                for y in range(s * top, s * bottom) for x in range(s * left, s * right)]

    def ink_columns(self, rect, ground=WHITE):
        """The logical columns of a rectangle that hold any pixel other than
        the ground colour: where text stands in a box."""
        left, top, right, bottom = rect
        s = self.scale
        columns = set()
        for y in range(s * top, s * bottom):
            for x in range(s * left, s * right):
                if self.picture.at(x, self.top + y) != ground:
                    columns.add(x // s)
        return sorted(columns)


def dot_faults(view, point):
    """What is wrong with the moon dot at a point, or an empty list."""
    x, y = point
    faults = []
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            want = DOT_CORNER if dx and dy else DOT_CENTRE
            colours = set(view.block(x + dx, y + dy))
            if colours != {want}:
                faults.append(f"({x + dx}, {y + dy}) is {sorted(colours)}, not {want}")
    return faults


# --- the X display and the program -------------------------------------------

class Session:
    """An Xvfb server of its own and the program started on it."""

    def __init__(self, args, workdir, runtime, scale):
        self.args = args
        self.workdir = workdir
        self.runtime = runtime
        self.scale = scale
        self.xvfb = None
        self.wm = None
        self.program = None
        self.env = None
        self.main_window = None
        # Device size of each window seen, by the title pattern it was found by.
        self.layout = {}
        # First device row of the main window's client area, once found.
        self.top = None

    def start_display(self):
        # The same screen of device pixels at every scale, as one display
        # run at ratio 1 and 2: at ratio 2 it is half as large in logical
        # pixels, and the windows must still be laid out as at ratio 1.
        self.xvfb, display = start_xvfb(*SCREEN)
        env = dict(os.environ)
        for name in list(env):
            if name.startswith("QT_") and name not in ("QT_SCALE_FACTOR",):
                del env[name]
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": self.runtime,
        })
        self.add_leak_suppressions(env)
        if self.args.window_manager:
            self.start_window_manager(env)
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        else:
            env.pop("QT_SCALE_FACTOR", None)
        self.env = env

    def start_window_manager(self, env):
        """The window manager with its packaged configuration; it is up
        once it names itself on the root window."""
        wm_env = dict(env, HOME=self.runtime)
        self.wm = subprocess.Popen([self.args.window_manager], env=wm_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        deadline = time.monotonic() + WAIT_SECONDS
        while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                capture_output=True, text=True).stdout:
            if time.monotonic() > deadline or self.wm.poll() is not None:
                raise Failure(f"{self.args.window_manager} did not start")
            time.sleep(0.05)

    def add_leak_suppressions(self, env):
        """Under LeakSanitizer: the preset's suppressions and those of the
        X platform (lsan.supp beside this script), in one file."""
        options = env.get("LSAN_OPTIONS")
        if options is None:
            return
        own = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        parts = options.split(":")
        text = ""
        for i, part in enumerate(parts):
            if part.startswith("suppressions="):
                with open(part.split("=", 1)[1]) as f:
                    text += f.read() + "\n"
                parts[i] = ""
        with open(own) as f:
            text += f.read()
        merged = os.path.join(self.runtime, "lsan.supp")
        with open(merged, "w") as f:
            f.write(text)
        env["LSAN_OPTIONS"] = ":".join([p for p in parts if p] + ["suppressions=" + merged])

    def start_program(self, command=None):
        with open(os.path.join(self.runtime, "program.log"), "wb") as log:
            self.program = subprocess.Popen(
                command or [self.args.taldris], cwd=self.workdir, env=self.env,
                stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.main_window = self.wait_window(r"^RUXA Exercise - Taldris$")

    def stop(self):
        for process in (self.program, self.wm, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def program_output(self):
        path = os.path.join(self.runtime, "program.log")
        try:
            with open(path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    # xdotool and import
    def xdo(self, *words):
        result = subprocess.run(["xdotool", *map(str, words)], env=self.env,
                                capture_output=True, text=True)
        return result

    def visible_windows(self, pattern):
        result = self.xdo("search", "--onlyvisible", "--name", pattern)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, pattern):
        """The one visible window whose title matches, once it is there."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.program and self.program.poll() is not None:
                raise Failure(f"the program ended (code {self.program.returncode}) "
                              f"while waiting for {pattern}\n{self.program_output()}")
            found = self.visible_windows(pattern)
            if found:
                self.layout[pattern] = self.window_size(found[-1])
                return found[-1]
            time.sleep(0.05)
        raise Failure(f"no window {pattern} within {WAIT_SECONDS} s")

    def wait_gone(self, window):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            result = self.xdo("search", "--onlyvisible", "--name", ".*")
            if str(window) not in result.stdout.split():
                return
            time.sleep(0.05)
        raise Failure(f"window {window} is still shown after {WAIT_SECONDS} s")

    def focus(self, window):
        """Gives a window the keyboard. Without a window manager a closed
        dialog leaves the focus on the root window; a person would click into
        the window instead."""
        self.xdo("windowfocus", "--sync", window)

    def keys(self, *names):
        self.xdo("key", "--clearmodifiers", *names)

    def type(self, text, delay=2):
        self.xdo("type", "--delay", str(delay), text)

    def window_size(self, window):
        result = self.xdo("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in result.stdout.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, window):
        result = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True)
        if result.returncode != 0:
            raise Failure("import failed: " + result.stderr.decode(errors="replace"))
        return Picture.from_ppm(result.stdout)

    # the main window's client area in logical pixels
    def client_top(self, picture):
        """The first device row of the client area: the menu bar above it is
        light grey, the telescope field below it black. Read at the field's
        right end, where nothing but the black sky is drawn."""
        x = self.scale * (CLIENT_WIDTH - 3)
        for y in range(picture.height):
            if picture.at(x, y) == BLACK:
                return y
        raise Failure("no black field in the main window")

    def view(self):
        """The main window in logical pixels. The client area's top is found
        in the first view of the black field and kept: a clouded field has
        no black to find it by."""
        picture = self.screenshot(self.main_window)
        if self.top is None:
            self.top = self.client_top(picture)
        return View(picture, self.top, self.scale)

    def wait_view(self, condition, what):
        """The first screenshot in which condition(view) holds."""
        deadline = time.monotonic() + WAIT_SECONDS
        last = None
        while time.monotonic() < deadline:
            try:
                view = self.view()
            except Failure:
                # No telescope field yet (the title picture is still shown).
                time.sleep(0.05)
                continue
            if condition(view):
                return view
            last = view
            time.sleep(0.05)
        if last:
            self.save_failure(last.picture, "wait")
        raise Failure(f"{what} not seen within {WAIT_SECONDS} s")

    def save_failure(self, picture, name):
        path = os.path.join(self.args.artifacts, f"{self.args.road}-x{self.scale}-{name}.png")
        os.makedirs(self.args.artifacts, exist_ok=True)
        picture.write_png(path)
        print(f"screenshot kept: {path}")

    # the pointer, in the client area's logical pixels
    def pointer_to(self, top, x, y, fine=(0, 0)):
        """Moves the pointer onto logical pixel (x, y); fine moves it within
        the pixel's device block."""
        s = self.scale
        self.xdo("mousemove", "--window", self.main_window,
                 s * x + fine[0], top + s * y + fine[1])

    def click(self, top, x, y):
        self.pointer_to(top, x, y)
        self.xdo("click", "1")


# --- the roads ---------------------------------------------------------------

def save_screen(session, name):
    """With --screenshots: the main window's area of the screen, dialogs
    over it included."""
    if not session.args.screenshots:
        return
    width, height = session.window_size(session.main_window)
    picture = session.screenshot("root").crop(width, height)
    picture.write_png(os.path.join(session.args.screenshots, f"{name}-dpr{session.scale}.png"))


def log_in(session, names, table):
    session.focus(session.main_window)
    session.keys("alt+l")
    login = session.wait_window(r"^Student Accounting$")
    session.focus(login)
    for i, name in enumerate(names):
        if i:
            session.keys("Tab")
        session.type(name)
    # Name fields 1011 to 1014, then the table number 1015.
    session.keys(*(["Tab"] * (5 - len(names))))
    session.keys("ctrl+a")
    session.type(table)
    save_screen(session, "login")
    session.keys("Return")
    question = session.wait_window(r"^Login Complete$")
    session.focus(question)
    session.keys("alt+y")
    session.wait_gone(question)


def start_at(session, fields):
    """Start: the STARTOBS fields in tab order: year, month, day, hour,
    minute, second, interval."""
    session.focus(session.main_window)
    session.keys("alt+s")
    dialog = session.wait_window(r"^Start Date & Time, Observation Interval$")
    session.focus(dialog)
    for i, value in enumerate(fields):
        if i:
            session.keys("Tab")
        session.keys("ctrl+a")
        session.type(value)
    # Enter in an edit field presses the default button, Ok.
    session.keys("Return")
    session.wait_gone(dialog)


def start_dialog_refuses_an_impossible_date(session):
    """Start with 1993-02-30: OK brings the "Invalid Input" box, and after it
    the same dialog is there with what was typed (a second OK is refused
    again); Escape then leaves without a start."""
    session.focus(session.main_window)
    session.keys("alt+s")
    dialog = session.wait_window(r"^Start Date & Time, Observation Interval$")
    session.focus(dialog)
    for i, value in enumerate(["1993", "2", "30", "0", "0", "0", "24"]):
        if i:
            session.keys("Tab")
        session.keys("ctrl+a")
        session.type(value)
    for attempt in ("first", "second"):
        session.keys("Return")
        box = session.wait_window(r"^Invalid Input$")
        session.focus(box)
        session.keys("Return")
        session.wait_gone(box)
        if dialog not in session.visible_windows(r"^Start Date & Time, Observation Interval$"):
            raise Failure(f"the start dialog is gone after the {attempt} refusal of 1993-02-30")
        session.focus(dialog)
    session.keys("Escape")
    session.wait_gone(dialog)
    print("start dialog: 1993-02-30 refused twice, the dialog kept it")


def quit_through_reminder(session):
    session.focus(session.main_window)
    session.keys("alt+q")
    box = session.wait_window(QUIT_BOX)
    session.focus(box)
    # OK is the box's default button.
    session.keys("Return")
    try:
        code = session.program.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after OK in the reminder box")
    if code != 0:
        raise Failure(f"exit code {code}, not 0\n{session.program_output()}")
    print("quit through the reminder box: exit code 0")


def check_dots(view, points, what):
    faults = []
    for point in points:
        faults += dot_faults(view, point)
    if faults:
        raise Failure(f"moon dots at {what}: " + "; ".join(faults))
    print(f"moon dots at {what}: {points} ok")


def answer_key_moons(args, date, magnification):
    """The answer-key tool's rows for one instant (--format csv), one a moon:
    its name, view point px, py, hidden flag, east-west distance xd and dir."""
    out = subprocess.run([args.moons, "--start", date, "--magnification", str(magnification),
                          "--format", "csv"], capture_output=True, text=True, check=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def answer_key_sheet_row(args, date, magnification):
    """The answer-key tool's readings sheet row for one instant (--format
    sheet): date, time_ut and each moon's cell by its lowercase name."""
    sheet = subprocess.run([args.moons, "--start", date, "--magnification", str(magnification),
                            "--format", "sheet"], capture_output=True, text=True, check=True).stdout
    return next(csv.DictReader(line for line in sheet.splitlines() if not line.startswith("#")))


def answer_key_points(args, date, magnification):
    """The moons' points from the answer-key tool for one instant: those
    whose whole dot lies inside the field."""
    points = [(int(r["px"]), int(r["py"])) for r in answer_key_moons(args, date, magnification)
              if r["hidden"] == "0"]
    left, top, right, bottom = FIELD
    return [(x, y) for x, y in points if left < x < right - 1 and top < y < bottom - 1]


def clouded(view):
    """The clouds image covers the field: far fewer black pixels than the
    night sky."""
    sample = [view.block(x, y)[0] for y in range(5, 325, 8) for x in range(5, 630, 8)]
    return sum(1 for c in sample if c == BLACK) < len(sample) // 2


def crosshair_white(x, y):
    def within(v, runs):
        return any(a <= v <= b for a, b in runs)
    return ((y == CROSSHAIR_ROW and within(x, CROSSHAIR_ROW_RUNS)) or
            (x == CROSSHAIR_COLUMN and within(y, CROSSHAIR_COLUMN_RUNS)))


def check_cursor(session):
    """With the button held: the X server's cursor is the white broken
    crosshair, every other pixel transparent, drawn at the device ratio
    (each pixel a scale x scale block, as large as everything else), with
    its hot spot at (15, 14) of the picture times the scale."""
    if not session.args.xcursor:
        print("cursor not read: no --xcursor helper (it needs libxfixes-dev)")
        return
    out = subprocess.run([session.args.xcursor], env=session.env, capture_output=True,
                         text=True, check=True).stdout.split("\n")
    width, height, xhot, yhot = map(int, out[0].split())
    rows = out[1:1 + height]
    k = session.scale
    if width != k * CROSSHAIR_SIZE or height != width:
        raise Failure(f"cursor {width} x {height}, not {k * CROSSHAIR_SIZE} x {k * CROSSHAIR_SIZE} "
                      f"at device pixel ratio {k}")
    wrong = []
    counts = {}
    for y in range(height):
        for x in range(width):
            got = rows[y][x]
            counts[got] = counts.get(got, 0) + 1
            want = "#" if crosshair_white(x // k, y // k) else "."
            if got != want:
                wrong.append((x, y, got))
    if wrong:
        raise Failure(f"cursor during the press: {len(wrong)} pixels wrong (first {wrong[:5]}), "
                      f"pixels by kind {counts}")
    if (xhot, yhot) != (k * CROSSHAIR_HOT[0], k * CROSSHAIR_HOT[1]):
        raise Failure(f"cursor hot spot ({xhot}, {yhot}), not {k} x {CROSSHAIR_HOT}")
    print(f"cursor during the press: {width} x {height}, {counts.get('#', 0)} white, "
          f"{counts.get('.', 0)} transparent, hot spot ({xhot}, {yhot})")


def reminder_box_height(session, text):
    """The height of the Quit box showing a reminder with this text; the box
    is then cancelled and the exercise goes on."""
    with open(os.path.join(session.workdir, "reminder.jup"), "w") as f:
        f.write(text)
    session.focus(session.main_window)
    session.keys("alt+q")
    box = session.wait_window(QUIT_BOX)
    height = session.window_size(box)[1]
    session.focus(box)
    session.keys("Escape")
    session.wait_gone(box)
    return height


def record_shipped_reminder_box(session):
    """The Quit box with the reminder the program ships (several lines wider
    than half of the screen at ratio 2): its size goes into the layout, so
    that the run at ratio 2 finds it laid out as at ratio 1, with the same
    line breaks."""
    session.focus(session.main_window)
    session.keys("alt+q")
    box = session.wait_window(QUIT_BOX)
    size = session.window_size(box)
    session.layout["quit box with the shipped reminder"] = size
    session.focus(box)
    session.keys("Escape")
    session.wait_gone(box)
    print(f"quit box with the shipped reminder: {size[0]} x {size[1]} device pixels")


def check_reminder_lines(session):
    """A tag in the reminder's first line keeps every line: the box is as
    high as for the same lines without the tag."""
    tagged = reminder_box_height(session, REMINDER_TAGGED)
    plain = reminder_box_height(session, REMINDER_PLAIN)
    if tagged != plain:
        raise Failure(f"the reminder box with tags is {tagged} device pixels high, "
                      f"{plain} without them: lines were lost")
    print(f"reminder with tags: box {tagged} device pixels high, as without them")


def vertical_shift(before, after, margin):
    """How many rows the picture moved up from before to after, leaving
    out a margin at the right and the bottom (the scroll bars); None when no
    shift matches."""
    width = before.width - margin
    height = before.height - margin
    row = lambda p, y: p.pixels[3 * y * p.width:3 * (y * p.width + width)]
    for dy in range(1, height - 8):
        if all(row(after, y) == row(before, y + dy) for y in range(0, height - dy, 3)):
            return dy
    return None


def check_help_scrolling(session):
    """A help window scrolls by the wheel and by Page Down: its text moves
    up by whole rows."""
    session.focus(session.main_window)
    session.keys("alt+h", "s")
    window = session.wait_window(r"^Help - Getting Started$")
    session.focus(window)
    margin = 30 * session.scale
    width, height = session.window_size(window)

    def changed(before, how, *action):
        session.xdo(*action)
        deadline = time.monotonic() + WAIT_SECONDS
        while session.screenshot(window).pixels == before.pixels:
            if time.monotonic() > deadline:
                raise Failure(f"the help window did not scroll by the {how}")
            time.sleep(0.05)
        time.sleep(0.2)
        return session.screenshot(window)

    session.xdo("mousemove", "--window", window, width // 3, height // 3)
    top = session.screenshot(window)
    notch_down = changed(top, "wheel", "click", "5")
    notch = vertical_shift(top, notch_down, margin)
    if not notch:
        session.save_failure(notch_down, "help-wheel")
        raise Failure("the help window changed after a wheel notch but its text did not move up")
    # A page moves about the whole client height, so little or nothing of
    # the former picture stays; a wheel notch back up then shows the text
    # moving down by a notch, and the page moved further than a notch.
    paged = changed(notch_down, "Page Down", "key", "Next")
    back = changed(paged, "wheel back", "click", "4")
    if vertical_shift(back, paged, margin) != notch:
        session.save_failure(paged, "help-PageDown")
        raise Failure("after Page Down a wheel notch up did not move the text down by a notch")
    page = vertical_shift(notch_down, paged, margin)
    if page is not None and page <= notch:
        raise Failure(f"Page Down moved the text {page} rows, no more than a wheel notch ({notch})")
    print(f"help window scrolled: a wheel notch {notch} device rows, Page Down "
          f"{'beyond the picture' if page is None else f'{page} rows'}")
    session.xdo("windowclose", window)
    session.wait_gone(window)


def student_road(session, args):
    log_in(session, ["Ada Lovelace", "Carl Gauss"], "7")
    start_dialog_refuses_an_impossible_date(session)
    start_at(session, ["1992", "12", "16", "0", "0", "0", "24"])

    # The client area is 635 x 436 logical pixels at every scale.
    width, height = session.window_size(session.main_window)
    if width != session.scale * CLIENT_WIDTH:
        raise Failure(f"main window {width} device pixels wide, not {session.scale * CLIENT_WIDTH}")
    view = session.wait_view(lambda v: not dot_faults(v, POINTS_100X[0]), "the first view at 100X")
    if height - view.top != session.scale * CLIENT_HEIGHT:
        raise Failure(f"client area {height - view.top} device pixels high, not "
                      f"{session.scale * CLIENT_HEIGHT}")
    print(f"main window {width} x {height} device pixels, menu bar {view.top} device rows")
    check_dots(view, POINTS_100X, "100X")
    if args.screenshots:
        view.picture.write_png(os.path.join(args.screenshots, f"view100x-dpr{session.scale}.png"))

    top = view.top
    session.click(top, *BUTTON_CENTRES["400X"])
    view = session.wait_view(lambda v: not dot_faults(v, POINTS_400X[0]), "the view at 400X")
    check_dots(view, POINTS_400X, "400X")
    for point in POINTS_100X:
        if point not in POINTS_400X and not dot_faults(view, point):
            raise Failure(f"the 100X dot at {point} is still drawn at 400X")

    # Pressing on the empty sky: readouts, but the label box stays blank.
    session.pointer_to(top, 100, 100)
    session.xdo("mousedown", "1")
    view = session.wait_view(lambda v: v.ink_columns(READOUT_BOX), "the readout for (100, 100)")
    check_cursor(session)
    session.xdo("mouseup", "1")
    if view.ink_columns(LABEL_BOX):
        raise Failure("the label box shows text with the pointer on the empty sky")

    # Pressing on Io's dot and then on Europa's: the label box names the moon.
    labels = {}
    shown = view.region(LABEL_BOX)  # blank
    for name, point in (("Io", POINTS_400X[0]), ("Europa", POINTS_400X[1])):
        session.pointer_to(top, *point)
        session.xdo("mousedown", "1")
        # A new label: the last one stays in the box until the press.
        view = session.wait_view(lambda v: v.ink_columns(LABEL_BOX) and v.region(LABEL_BOX) != shown,
                                 f"the label of {name}")
        shown = view.region(LABEL_BOX)
        if name == "Io" and args.screenshots:
            view.picture.write_png(os.path.join(args.screenshots, f"view-dpr{session.scale}.png"))
        labels[name] = view.ink_columns(LABEL_BOX)
        if session.scale > 1:
            check_logical_pointer(session, top, point)
        session.xdo("mouseup", "1")
    # " I. Io " is the shorter label: its text ends left of " II. Europa "'s.
    if not (labels["Io"][-1] < labels["Europa"][-1]):
        raise Failure(f"label box: Io's text ends at column {labels['Io'][-1]}, "
                      f"Europa's at {labels['Europa'][-1]}")
    print(f"label box: Io text in columns {labels['Io'][0]}-{labels['Io'][-1]}, "
          f"Europa {labels['Europa'][0]}-{labels['Europa'][-1]}")

    # Ctrl+C with Europa's reading on the panel: the line on the display's
    # clipboard, with the distance the answer key's sheet has for Europa.
    check_copied_reading(session, args, "Europa", "1992-12-16", 400)

    # A click on 400X gives that button no focus: Enter after it is Next, and
    # the view moves on by 24 hours at 400X. A clouded night is stepped over
    # with Enter again.
    session.click(top, *BUTTON_CENTRES["400X"])
    view = session.wait_view(lambda v: not v.ink_columns(LABEL_BOX), "the view redrawn at 400X")
    day = 16
    for _ in range(MAX_CLOUDED_NEXTS):
        before = view
        session.focus(session.main_window)
        session.keys("Return")
        # A new date and a new field (two clouded nights in a row show the
        # same grey field); waited for together, since the date box and the
        # field may reach the screen in two flushes.
        view = session.wait_view(
            lambda v: v.region(DATE_BOX) != before.region(DATE_BOX)
            and (v.region(FIELD) != before.region(FIELD) or (clouded(v) and clouded(before))),
            "a new date and a new field after Enter")
        day += 1
        if not clouded(view):
            break
        print("Enter: the view clouded over (the default options cloud about one Next in nine)")
    else:
        raise Failure(f"{MAX_CLOUDED_NEXTS} clouded nights in a row")
    date = f"1992-12-{day}"
    check_dots(view, answer_key_points(args, date, 400), f"400X after Enter on {date}, as the answer key has them")

    # Tab to 300X (the view has the focus after the click: 100X, 200X, 300X),
    # then Enter presses 300X: the same night at 300X, not the next one.
    before = view
    session.keys("Tab", "Tab", "Tab", "Return")
    view = session.wait_view(lambda v: v.region(FIELD) != before.region(FIELD), "a new field after Tab, Enter")
    if view.region(DATE_BOX) != before.region(DATE_BOX):
        raise Failure("Enter with the focus on 300X moved the date on")
    check_dots(view, answer_key_points(args, date, 300), f"300X after Tab to 300X and Enter on {date}")
    check_help_scrolling(session)
    # Without a window manager nothing keeps the window from any size.
    check_resizing(session, [(1, 1), (session.scale * 100, session.scale * 20), (1, session.scale * 19)])
    record_shipped_reminder_box(session)
    check_reminder_lines(session)
    quit_through_reminder(session)


def clipboard_text(session):
    """What the display's clipboard holds as text (xclip reads it), or None."""
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                                capture_output=True, text=True, timeout=5)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout if result.returncode == 0 else None


def check_copied_reading(session, args, moon, date, magnification):
    """Ctrl+C in the view puts the panel's reading on the clipboard as the
    line date,time_ut,moon,distance; the distance is the answer key's sheet
    cell of that moon."""
    row = answer_key_sheet_row(args, date, magnification)
    wanted = f"{row['date']},{row['time_ut']},{moon},{row[moon.lower()]}"
    session.keys("ctrl+c")
    deadline = time.monotonic() + WAIT_SECONDS
    copied = None
    while time.monotonic() < deadline:
        copied = clipboard_text(session)
        if copied == wanted:
            print(f"Ctrl+C copied {copied}")
            return
        time.sleep(0.1)
    raise Failure(f"after Ctrl+C the clipboard holds {copied!r}, not {wanted!r}")


def check_clouded_sky_not_copied(session, top, point):
    """With the sky clouded, a reading taken where a moon's dot would be (the
    readout and the moon's label show) is no sighting: Ctrl+C leaves the
    display's clipboard as it was."""
    held = "held before the copy"
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=held.encode(), env=session.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=5, check=True)
    if clipboard_text(session) != held:
        raise Failure("the clipboard could not be set for the clouded copy")
    session.pointer_to(top, *point)
    session.xdo("mousedown", "1")
    session.wait_view(lambda v: v.ink_columns(READOUT_BOX) and v.ink_columns(LABEL_BOX),
                      "the readout and the label on the clouded sky")
    session.keys("ctrl+c")
    session.xdo("mouseup", "1")
    # The copy, where there is one, is on the clipboard well within this time.
    time.sleep(1.0)
    copied = clipboard_text(session)
    if copied != held:
        raise Failure(f"Ctrl+C on the clouded sky put {copied!r} on the clipboard")
    print("Ctrl+C on the clouded sky: nothing copied")


def check_logical_pointer(session, top, point):
    """At a device scale above 1, the pointer reaches the view in logical
    pixels: the last device pixel of a logical pixel gives the same readout as
    its first, and the next logical pixel a different one. Called with the
    button held and the pointer on the first device pixel of point."""
    x, y = point
    first = session.view().region(READOUT_BOX)
    session.pointer_to(top, x + 1, y)
    next_pixel = session.wait_view(lambda v: v.region(READOUT_BOX) != first,
                                   f"a new readout at ({x + 1}, {y})").region(READOUT_BOX)
    last = session.scale - 1
    session.pointer_to(top, x, y, (last, last))
    back = session.wait_view(lambda v: v.region(READOUT_BOX) != next_pixel,
                             f"a new readout back on ({x}, {y})").region(READOUT_BOX)
    if back != first:
        raise Failure(f"device pixels (0, 0) and ({last}, {last}) of logical pixel {point} "
                      "give different readouts")
    print(f"pointer at {point}: one readout for the whole {session.scale} x {session.scale} "
          "device block, another one pixel to the right")


def open_options_as_supervisor(session):
    """Logs in as the supervisor with the password and returns the Startup
    Parameters/Options dialog that opens."""
    session.focus(session.main_window)
    session.keys("alt+l")
    login = session.wait_window(r"^Student Accounting$")
    session.focus(login)
    session.type("Supervisor")
    session.keys("Return")
    question = session.wait_window(r"^Login Complete$")
    session.focus(question)
    session.keys("alt+y")
    prompt = session.wait_window(r"^Password Required!$")
    session.focus(prompt)
    session.type("MIRK")
    session.keys("Return")
    return session.wait_window(r"^Startup Parameters/Options$")


def supervisor_road(session, args):
    options = os.path.join(session.workdir, "jupopts.ini")
    # The pictures in a folder whose name is not ASCII, the view's field and
    # clouds images only there: the folder typed as the Directory Path must
    # reach the system as the bytes of its name.
    pictures = os.path.join(session.workdir, PICTURE_FOLDER)
    os.mkdir(pictures)
    for name in os.listdir(session.workdir):
        if name.endswith(".bmp"):
            shutil.copy(os.path.join(session.workdir, name), pictures)
            if re.match(r"(jup\d{3}|clouds)", name):
                os.remove(os.path.join(session.workdir, name))
    dialog = open_options_as_supervisor(session)
    session.focus(dialog)
    # The first field (Directory Path, 406) has the focus; the tab order then
    # runs through the 18 file names and the 4 check boxes to Percent Cloudy
    # (405).
    session.keys("ctrl+a")
    session.type(PICTURE_FOLDER, delay=100)
    session.keys(*(["Tab"] * 23))
    session.keys("ctrl+a")
    session.type(str(PERCENT_CLOUDY))
    session.keys("Return")
    save = session.wait_window(r"^Use as Defaults\?$")
    session.focus(save)
    session.keys("alt+y")
    session.wait_gone(save)

    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        with open(options, "rb") as f:
            record = f.read()
        if len(record) == 368 and record[363] == PERCENT_CLOUDY:
            break
        if time.monotonic() > deadline:
            raise Failure(f"jupopts.ini: {len(record)} bytes, PercentCloudy {record[363:364]!r}, "
                          f"not {PERCENT_CLOUDY}")
        time.sleep(0.05)
    with open(os.path.join(session.workdir, "jupopts.bak"), "rb") as f:
        backup = f.read()
    if len(backup) != 368 or backup[363] != 10:
        raise Failure(f"jupopts.bak does not hold the former percentage 10: {backup[363:364]!r}")
    folder = PICTURE_FOLDER.encode("utf-8")
    if record[13:94] != folder + bytes(81 - len(folder)):
        raise Failure(f"jupopts.ini: DirectoryPath {record[13:94].rstrip(bytes(1))!r}, not {folder!r}")
    if record[:13] != backup[:13] or record[94:363] != backup[94:363] or record[364:] != backup[364:]:
        changed = [i for i in range(368) if record[i] != backup[i] and not 13 <= i < 94]
        raise Failure(f"jupopts.ini changed at bytes {changed}, not only at 13-93 and 363")
    print(f"jupopts.ini: DirectoryPath {PICTURE_FOLDER} in UTF-8, PercentCloudy {PERCENT_CLOUDY} "
          "at byte 363, everything else as before; jupopts.bak holds 10")

    # The new percentage holds at once: with clouds at 100 percent every Next
    # clouds the view over.
    start_at(session, ["1992", "12", "16", "0", "0", "0", "24"])
    view = session.wait_view(lambda v: not dot_faults(v, POINTS_100X[0]), "the first view at 100X")
    top = view.top
    session.click(top, *BUTTON_CENTRES["Next"])
    view = session.wait_view(clouded, "clouds after Next")
    check_clouded_sky_not_copied(session, top, answer_key_points(args, "1992-12-17", 100)[0])
    session.click(top, *BUTTON_CENTRES["Next"])
    view = session.wait_view(lambda v: v.region(DATE_BOX) != view.region(DATE_BOX), "a new date after Next")
    if not clouded(view):
        raise Failure("the view is not clouded after a second Next")
    print(f"clouds at {PERCENT_CLOUDY} percent: both Next presses clouded the view")
    quit_through_reminder(session)


def window_property(session, window, name):
    return subprocess.run(["xprop", "-id", str(window), name], env=session.env,
                          capture_output=True, text=True).stdout


def frame_extents(session, window):
    """Left, right, top and bottom of the frame the window manager put
    around the window, in device pixels."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        found = re.findall(r"\d+", window_property(session, window, "_NET_FRAME_EXTENTS").split("=")[-1])
        if len(found) == 4:
            return tuple(map(int, found))
        if time.monotonic() > deadline:
            raise Failure(f"window {window} has no frame extents")
        time.sleep(0.05)


# Motif window manager hints (_MOTIF_WM_HINTS): which of its fields are
# given, and the function and decoration bits a dialog's frame must not ask for.
MWM_HINTS_FUNCTIONS = 1 << 0
MWM_HINTS_DECORATIONS = 1 << 1
MWM_FUNC_ALL = 1 << 0
MWM_FUNC_MINIMIZE = 1 << 3
MWM_FUNC_MAXIMIZE = 1 << 4
MWM_FUNC_CLOSE = 1 << 5
MWM_DECOR_ALL = 1 << 0
MWM_DECOR_MINIMIZE = 1 << 5
MWM_DECOR_MAXIMIZE = 1 << 6


def motif_hints(session, window):
    """The flags, functions and decorations of the window's Motif hints."""
    text = window_property(session, window, "_MOTIF_WM_HINTS")
    values = [int(v, 0) for v in re.findall(r"0x[0-9a-fA-F]+|\d+", text.split("=")[-1])] if "=" in text else []
    if len(values) < 3:
        raise Failure(f"window {window} has no Motif hints: {text.strip()!r}")
    return values[:3]


def asked_frame_faults(session, window, system_menu):
    """What is wrong with the frame a window asks the window manager for
    (_MOTIF_WM_HINTS) when its style has no minimize and maximize boxes:
    restricted functions without minimize and maximize, close only with a
    system menu, no decorations that hold those buttons."""
    flags, functions, decorations = motif_hints(session, window)
    faults = []
    if not flags & MWM_HINTS_FUNCTIONS or functions & MWM_FUNC_ALL:
        faults.append("its functions are not restricted")
    elif functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE):
        faults.append(f"its functions 0x{functions:x} include minimize or maximize")
    elif bool(functions & MWM_FUNC_CLOSE) != system_menu:
        faults.append(f"its functions 0x{functions:x} {'lack' if system_menu else 'include'} close")
    if flags & MWM_HINTS_DECORATIONS and (decorations & MWM_DECOR_ALL or
                                          decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE)):
        faults.append(f"its decorations 0x{decorations:x} include minimize or maximize buttons")
    return faults


def check_modal_frame(session, window, what, system_menu):
    """A dialog or message box asks the window manager for a frame without
    minimize and maximize, with close only where it has a system menu
    (_MOTIF_WM_HINTS), and the window manager offers no maximize or resize
    (_NET_WM_ALLOWED_ACTIONS). Openbox keeps minimize for every dialog
    window whatever its Motif hints say, and shows its theme's maximize
    button, disabled, wherever minimize sits between it and the caption;
    so the actions openbox offers are checked for maximize only."""
    faults = asked_frame_faults(session, window, system_menu)
    if faults:
        raise Failure(f"{what}: the frame asked for is wrong: " + "; ".join(faults))
    actions = window_property(session, window, "_NET_WM_ALLOWED_ACTIONS")
    offered = [a for a in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                           "_NET_WM_ACTION_RESIZE") if a in actions]
    if offered:
        raise Failure(f"{what}: the window manager offers {offered}")
    return actions


def ask_window_state(session, window, *states):
    """Asks the window manager, as its buttons do, to add _NET_WM_STATE_<state>
    for each state given (an EWMH client message to the root window)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = xlib.XOpenDisplay(session.env["DISPLAY"].encode())
    if not display:
        raise Failure("cannot open the display to send a window state")
    try:
        atoms = [xlib.XInternAtom(display, f"_NET_WM_STATE_{state}".encode(), 0) for state in states] + [0]
        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.send_event = 1
        event.message.window = window
        event.message.message_type = xlib.XInternAtom(display, b"_NET_WM_STATE", 0)
        event.message.format = 32
        event.message.data[0] = 1  # _NET_WM_STATE_ADD
        event.message.data[1] = atoms[0]
        event.message.data[2] = atoms[1]
        event.message.data[3] = 1  # from a normal application
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
        xlib.XSendEvent(display, xlib.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


def least_size(session, window):
    """The least size the window asks for (WM_NORMAL_HINTS), device pixels."""
    hints = window_property(session, window, "WM_NORMAL_HINTS")
    found = re.search(r"minimum size: (\d+) by (\d+)", hints)
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


def check_resizing(session, sizes):
    """The main window sized by the xdotool to each of sizes (device pixels)
    and back: at no size does the program print anything; a window manager
    keeps it at least as large as the whole view (client area and menu
    bar). Returns the sizes it took."""
    start = session.window_size(session.main_window)
    printed = len(session.program_output())
    taken = []
    for width, height in list(sizes) + [start]:
        # Not --sync: it waits for a size the window manager may refuse.
        session.xdo("windowsize", session.main_window, width, height)
        time.sleep(0.5)
        taken.append(session.window_size(session.main_window))
    output = session.program_output()[printed:]
    if output:
        raise Failure(f"sizing the main window to {list(sizes)} printed {output!r}")
    if taken[-1] != start:
        raise Failure(f"the main window is {taken[-1]} after sizing back to {start}")
    print(f"main window sized to {list(sizes)}: took {taken[:-1]}, nothing printed")
    return taken[:-1]


def check_main_window_frame(session):
    """Under the window manager: the main window asks for neither minimize
    nor maximize, as its style says; the window manager's maximize (openbox
    offers it on every window that can be sized) is taken back at once;
    the window cannot be sized smaller than the whole view."""
    window = session.main_window
    faults = asked_frame_faults(session, window, system_menu=False)
    if faults:
        raise Failure("the main window: the frame asked for is wrong: " + "; ".join(faults))
    least = least_size(session, window)
    want = (session.scale * CLIENT_WIDTH, session.window_size(window)[1])
    if least != want:
        raise Failure(f"the main window asks for a least size of {least}, not the whole view {want}")
    normal = session.window_size(window)
    ask_window_state(session, window, "MAXIMIZED_VERT", "MAXIMIZED_HORZ")
    # Time for the window manager to maximize it, then for the window to
    # take that back.
    time.sleep(1.0)
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        state = window_property(session, window, "_NET_WM_STATE")
        size = session.window_size(window)
        if "MAXIMIZED" not in state and size == normal:
            break
        if time.monotonic() > deadline:
            raise Failure(f"after maximize the main window is {size[0]} x {size[1]}, state {state.strip()!r}")
        time.sleep(0.05)
    print(f"maximize on the main window: {normal[0]} x {normal[1]} kept")
    taken = check_resizing(session, [(1, 1), (100, 50), (2 * normal[0], 2 * normal[1])])
    small = [size for size in taken[:2] if size[0] < least[0] or size[1] < least[1]]
    if small:
        raise Failure(f"the window manager let the main window shrink to {small}, below {least}")


def client_origin(session, window):
    """The window's top-left corner on the screen (xwininfo's; xdotool
    counts the frame twice under a reparenting window manager)."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=session.env,
                         capture_output=True, text=True).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
    if not (x and y):
        raise Failure(f"no position for window {window}")
    return int(x.group(1)), int(y.group(1))


def title_rows(session, picture, window):
    """The title bar of a framed window in a screenshot of the screen: its
    rows from the frame's left edge, and the frame's width."""
    left, right, top, _ = frame_extents(session, window)
    x, y = client_origin(session, window)
    width = session.window_size(window)[0] + left + right
    x0 = x - left
    rows = [picture.pixels[3 * (yy * picture.width + x0):3 * (yy * picture.width + x0 + width)]
            for yy in range(y - top, y)]
    return rows, width


def caption_ink(rows, width):
    """The caption as the title bar shows it in a window much wider than
    its caption: the columns between the first and last that differ from
    the bar's plain ground, taken in the middle of the bar, away from the
    icon and the buttons."""
    ground = [row[3 * (width // 6):3 * (width // 6) + 3] for row in rows]
    ink = [x for x in range(width // 6, 5 * width // 6)
           if any(row[3 * x:3 * x + 3] != g for row, g in zip(rows, ground))]
    if not ink:
        raise Failure("no caption seen in the reference title bar")
    return [row[3 * ink[0]:3 * (ink[-1] + 1)] for row in rows]


def shows_whole(rows, width, caption):
    """Whether the whole caption picture appears in the title bar rows."""
    span = len(caption[0]) // 3
    for x in range(0, width - span + 1):
        if all(row[3 * x:3 * (x + span)] == piece for row, piece in zip(rows, caption)):
            return True
    return False


def wm_state(session, window):
    """The window's state as the window manager keeps it (ICCCM WM_STATE:
    Normal or Iconic) and whether _NET_WM_STATE marks it hidden."""
    state = re.search(r"window state: (\w+)", window_property(session, window, "WM_STATE"))
    hidden = "_NET_WM_STATE_HIDDEN" in window_property(session, window, "_NET_WM_STATE")
    return (state.group(1) if state else None), hidden


def check_not_minimizable(session, window, what):
    """The window manager's minimize on a window without a minimize box
    (openbox offers it on every frame): the window and the main window are
    shown again at once, neither left iconic."""
    session.xdo("windowminimize", window)
    watched = {what: window}
    if window != session.main_window:
        watched["the main window"] = session.main_window
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        states = {name: wm_state(session, w) for name, w in watched.items()}
        if all(state == ("Normal", False) for state in states.values()):
            break
        if time.monotonic() > deadline:
            raise Failure(f"after minimize on {what}: " + "; ".join(
                f"{name} {state}{' hidden' if hidden else ''}" for name, (state, hidden) in states.items()))
        time.sleep(0.05)
    if window not in session.visible_windows(".*"):
        raise Failure(f"after minimize on {what}: it is no longer shown")
    print(f"minimize on {what}: {' and '.join(watched)} shown again, none iconic")


# The width of the PWCONF_DIALOG template, logical pixels: narrower than
# its caption needs under openbox's default theme.
PASSWORD_CONFIRM_WIDTH = 260


def shown_title(session, window):
    """The window's title bar as the screen shows it while the window is
    active: its rows, the frame's width, and the whole screen."""
    session.focus(window)
    time.sleep(0.3)
    picture = session.screenshot("root")
    rows, width = title_rows(session, picture, window)
    return rows, width, picture


def reference_title(session, caption, client_width):
    """The title bar openbox gives a window of another program (xlogo) with
    this caption and this client width, active like the program's windows
    when they were read."""
    pattern = "^" + re.escape(caption) + "$"
    # The program's own window of that caption may be on the screen as well.
    before = set(session.visible_windows(pattern))
    reference = subprocess.Popen(["xlogo", "-title", caption, "-geometry", f"{client_width}x80+100+500"],
                                 env=session.env, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    try:
        deadline = time.monotonic() + WAIT_SECONDS
        while not (new := [w for w in session.visible_windows(pattern) if w not in before]):
            if time.monotonic() > deadline:
                raise Failure(f"no reference window {caption!r} within {WAIT_SECONDS} s")
            time.sleep(0.05)
        window = new[-1]
        session.focus(window)
        time.sleep(0.3)
        rows, width = title_rows(session, session.screenshot("root"), window)
    finally:
        reference.terminate()
        reference.wait()
    session.wait_gone(window)
    return rows, width


def check_caption_whole(session, caption, shown):
    """The caption's picture in the title bar of a window far wider than it
    appears whole in the title bar shown. Returns the caption's picture."""
    rows, width, picture = shown
    whole = caption_ink(*reference_title(session, caption, 700))
    if not shows_whole(rows, width, whole):
        session.save_failure(picture, "caption")
        raise Failure(f"{caption}: the title bar ({width} device pixels wide) does not show "
                      f"the whole caption ({len(whole[0]) // 3} pixels of text)")
    print(f"{caption}: frame {width} device pixels wide shows the whole caption "
          f"({len(whole[0]) // 3} pixels of text)")
    return whole


def check_caption_just_fits(session, caption, client_width, whole):
    """A window widened for its caption is no wider than the caption needs:
    with 3 device pixels less, openbox cuts the caption short."""
    narrower = client_width - 3
    if shows_whole(*reference_title(session, caption, narrower), whole):
        raise Failure(f"{caption}: {client_width} device pixels wide, yet its caption fits in {narrower}")
    print(f"{caption}: {client_width} device pixels just fit the caption ({narrower} cut it)")


def password_change_frames(session):
    """A second run: the instructor changes the password; the confirmation
    dialog, whose template is narrower than its caption, is framed just
    wide enough for the whole caption, and so are the boxes that follow."""
    session.start_program()
    dialog = open_options_as_supervisor(session)
    check_caption_whole(session, "Startup Parameters/Options", shown_title(session, dialog))
    session.focus(dialog)
    # From Directory Path past the 18 file names, the 4 check boxes, Percent
    # Cloudy and the table number to the new password.
    session.keys(*(["Tab"] * 25))
    session.type("NEWPW")
    session.keys("Return")
    caption = "Confirm Password Change"
    confirm = session.wait_window("^" + caption + "$")
    check_modal_frame(session, confirm, caption, system_menu=False)
    whole = check_caption_whole(session, caption, shown_title(session, confirm))
    width = session.window_size(confirm)[0]
    if width > session.scale * PASSWORD_CONFIRM_WIDTH + 1:
        check_caption_just_fits(session, caption, width, whole)
    else:
        print(f"{caption}: the template's {width} device pixels hold the caption")
    session.focus(confirm)
    session.type("NEWPW")
    session.keys("Return")
    for caption, answer in (("Password Confirmed", "Return"), ("Use as Defaults?", "alt+n")):
        box = session.wait_window("^" + re.escape(caption) + "$")
        check_caption_whole(session, caption, shown_title(session, box))
        session.focus(box)
        session.keys(answer)
        session.wait_gone(box)
    quit_through_reminder(session)


def frames_road(session, args):
    """Under the window manager: dialogs without minimize and maximize, the
    "Options Access Denied!" box wide enough for its caption (its text, the
    window icon and the close button side by side in the title bar), and
    closing it by its frame answers OK."""
    session.focus(session.main_window)
    session.keys("alt+l")
    login = session.wait_window(r"^Student Accounting$")
    check_modal_frame(session, login, "Student Accounting", system_menu=False)
    check_not_minimizable(session, login, "Student Accounting")
    session.focus(login)
    session.type("Supervisor")
    session.keys("Return")
    question = session.wait_window(r"^Login Complete$")
    check_modal_frame(session, question, "Login Complete", system_menu=True)
    check_not_minimizable(session, question, "Login Complete")
    session.focus(question)
    session.keys("alt+y")
    session.wait_gone(question)
    for attempt in range(3):
        prompt = session.wait_window(r"^Password Required!$")
        if attempt == 0:
            check_modal_frame(session, prompt, "Password Required!", system_menu=False)
        session.focus(prompt)
        session.type("WRONG")
        session.keys("Return")
        if attempt < 2:
            session.wait_gone(prompt)
    caption = "Options Access Denied!"
    box = session.wait_window("^" + caption + "$")
    actions = check_modal_frame(session, box, caption, system_menu=True)
    if "_NET_WM_ACTION_CLOSE" not in actions:
        raise Failure(f"{caption}: the frame offers no close")
    shown = shown_title(session, box)
    # Closing by the frame (the window manager's Alt+F4): the box answers
    # OK, its only button, and the program goes on.
    session.focus(box)
    session.keys("alt+F4")
    session.wait_gone(box)
    if session.program.poll() is not None:
        raise Failure("the program ended when the box was closed by its frame")
    print(f"{caption}: closed by its frame, the program goes on")
    check_caption_whole(session, caption, shown)
    # The main window's style has no minimize box either, nor a maximize box.
    check_not_minimizable(session, session.main_window, "the main window")
    check_main_window_frame(session)
    quit_through_reminder(session)
    password_change_frames(session)


def compare_layout(session, reference_path):
    """Every window of this run is scale times the size it had in a run at
    scale 1 (written there with --layout-out), to within a device pixel or
    two of rounding."""
    with open(reference_path) as f:
        reference = json.load(f)
    faults = []
    for pattern, (width, height) in session.layout.items():
        if pattern not in reference:
            faults.append(f"{pattern}: not seen in the reference run")
            continue
        ref_width, ref_height = reference[pattern]
        want = (session.scale * ref_width, session.scale * ref_height)
        if abs(width - want[0]) > 2 or abs(height - want[1]) > 2:
            faults.append(f"{pattern}: {width} x {height} device pixels, not {want[0]} x {want[1]}")
        else:
            print(f"layout: {pattern} {width} x {height} = {session.scale} x ({ref_width} x {ref_height})")
    if faults:
        raise Failure("windows not kept in logical pixels: " + "; ".join(faults))


def keep_failure(session):
    """After a failed check: the screen kept while the program still runs,
    and the program's output printed."""
    try:
        if session.program and session.program.poll() is None:
            session.save_failure(session.screenshot("root"), "end")
    except Failure:
        pass
    output = session.program_output()
    if output:
        print("program output:\n" + output)


def lab_folders(root, data):
    """In a scratch folder: the working folder "lab" holding copies of the
    program's pictures, help texts and data files from data, and the private
    folder "runtime" for the X session's files."""
    workdir = os.path.join(root, "lab")
    runtime = os.path.join(root, "runtime")
    os.mkdir(workdir)
    os.mkdir(runtime, 0o700)
    copied = [name for name in sorted(os.listdir(data)) if re.search(r"\.(bmp|hlp|jup)$", name)]
    for name in copied:
        shutil.copy(os.path.join(data, name), workdir)
    if not any(name.endswith(".bmp") for name in copied):
        raise Failure(f"no pictures in {data}")
    return workdir, runtime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--taldris", required=True, help="the program")
    parser.add_argument("--moons", required=True, help="the answer-key tool taldris-moons")
    parser.add_argument("--data", required=True, help="folder of the pictures and texts")
    parser.add_argument("--road", choices=("student", "supervisor", "frames"), required=True)
    parser.add_argument("--xcursor", help="the helper that prints the X server's cursor image")
    parser.add_argument("--window-manager", help="run under this window manager (openbox)")
    parser.add_argument("--scale", type=int, default=1, help="QT_SCALE_FACTOR of the run")
    parser.add_argument("--artifacts", default=os.getcwd(), help="where failure screenshots go")
    parser.add_argument("--screenshots", help="also save the views here")
    parser.add_argument("--layout-out", help="write the windows' sizes here (a run at scale 1)")
    parser.add_argument("--layout-in", help="compare the windows' sizes with this file, times the scale")
    args = parser.parse_args()
    args.taldris = os.path.abspath(args.taldris)
    args.moons = os.path.abspath(args.moons)
    if args.xcursor:
        args.xcursor = os.path.abspath(args.xcursor)
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)

    tools = ["Xvfb", "xdotool", "xclip", "import", "convert", "xprop"]
    if args.window_manager:
        tools.append(args.window_manager)
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (tools/install-deps --tests installs them)")
        return SKIPPED

    began = time.monotonic()
    root = tempfile.mkdtemp(prefix="taldris-e2e-")
    try:
        workdir, runtime = lab_folders(root, args.data)
    except Failure as failure:
        print(failure)
        shutil.rmtree(root, ignore_errors=True)
        return 1

    session = Session(args, workdir, runtime, args.scale)
    status = 1
    try:
        session.start_display()
        session.start_program()
        if args.road == "student":
            student_road(session, args)
        elif args.road == "frames":
            frames_road(session, args)
        else:
            supervisor_road(session, args)
        if args.layout_out:
            with open(args.layout_out, "w") as f:
                json.dump(session.layout, f, indent=1)
        if args.layout_in:
            compare_layout(session, args.layout_in)
        status = 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        keep_failure(session)
    finally:
        session.stop()
        shutil.rmtree(root, ignore_errors=True)
    print(f"{args.road} road at scale {args.scale}: {'passed' if status == 0 else 'failed'} "
          f"in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
