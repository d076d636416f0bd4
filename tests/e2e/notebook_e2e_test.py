#!/usr/bin/env python3
"""End-to-end run of the real taldris-notebook in a real X window.

Starts its own Xvfb (-displayfd), makes a sheet with the group's names and
the first night's instant, opens it in taldris-notebook and types eight
nights of readings with xdotool keys as a student would (Tab from cell to
cell, Enter past the last row starting the next night). The readings are
the answer key's (taldris-moons --format sheet). Screenshots taken with
ImageMagick's import show each moon's dots appear in its colour with the
first night and its fitted wave with the eighth; the sheet on disk holds
what was typed; Export Report (Ctrl+E, the file dialog's proposed name)
writes the lab report, read back with pdftotext.

--scale 2 runs the notebook with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb, xdotool, import or pdftotext is missing.
"""

import argparse
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The X server, the child set-up and the failure of the view's end-to-end run.
from e2e_test import Failure, die_with_parent, start_xvfb  # noqa: E402

WAIT_SECONDS = 20
# The plot's moon colours (Io, Europa, Ganymede, Callisto), as the notebook draws them.
MOON_COLOURS = [(0xE6, 0x9F, 0x00), (0x00, 0x72, 0xB2), (0x00, 0x9E, 0x73), (0xCC, 0x79, 0xA7)]
MOONS = ["io", "europa", "ganymede", "callisto"]
# Each pixel within 8 of a moon's colour in every channel, to its moon.
COLOUR_OF = {(r + dr, g + dg, b + db): m for m, (r, g, b) in enumerate(MOON_COLOURS)
             for dr in range(-8, 9) for dg in range(-8, 9) for db in range(-8, 9)}
NIGHTS = 8
NAMES = "Ada Quill; Ben Ortiz"
# A dot is 9 x 9 logical pixels. A fitted wave over a week across a plot
# about 300 wide adds 300 to 450 pixels of exactly its colour (measured; its
# smoothed edges do not count), its dots alone never more than their number
# times the first dot's; this is the least the wave must add.
DOT_PIXELS = 9 * 9
WAVE_PIXELS = 150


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
        self.log = os.path.join(scratch, "notebook.log")

    def xdo(self, *words):
        return subprocess.run(["xdotool", *map(str, words)], env=self.env, capture_output=True, text=True)

    def wait_window(self, pattern):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.program.poll() is not None:
                raise Failure(f"the notebook ended (code {self.program.returncode})\n{self.output()}")
            found = self.xdo("search", "--onlyvisible", "--name", pattern).stdout.split()
            if found:
                return int(found[-1])
            time.sleep(0.05)
        raise Failure(f"no window {pattern} within {WAIT_SECONDS} s")

    def output(self):
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def keys(self, *names):
        self.xdo("key", "--clearmodifiers", "--delay", "15", *names)

    def type(self, text):
        self.xdo("type", "--delay", "15", "--", text)

    def colour_counts(self, window):
        """Pixels of each moon's colour in the window, in logical pixels."""
        shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True)
        if shot.returncode != 0:
            raise Failure("import failed: " + shot.stderr.decode(errors="replace"))
        data = shot.stdout
        counts = [0] * 4
        for pixel in zip(data[0::3], data[1::3], data[2::3]):
            m = COLOUR_OF.get(pixel)
            if m is not None:
                counts[m] += 1
        return [c / (self.scale * self.scale) for c in counts]

    def save(self, window, path):
        subprocess.run(["import", "-window", str(window), path], env=self.env)


def wait_for(condition, what, seconds=WAIT_SECONDS, poll=0.05):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {seconds} s")
        time.sleep(poll)


def sheet_cell(path, row, column):
    """A cell of the sheet on disk, or None while the row is not there."""
    with open(path) as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    return rows[row].get(column) if row < len(rows) else None


def answer_key(moons, nights):
    text = subprocess.run([moons, "--format", "sheet", "--start", "1993-01-01", "--interval", "24", "--count",
                           str(nights), "--magnification", "100"], check=True, capture_output=True, text=True).stdout
    rows = [line for line in text.splitlines() if not line.startswith("#")]
    return list(csv.DictReader(io.StringIO("\n".join(rows))))


def run(args, scratch):
    readings = answer_key(args.moons, NIGHTS)
    sheet = os.path.join(scratch, "group.csv")
    with open(sheet, "w") as f:
        f.write(f"# names: {NAMES}\n# table: 4\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n")
        f.write(f"{readings[0]['date']},{readings[0]['time_ut']},,,,,,\n")
    xvfb, display = start_xvfb(1400 * args.scale, 900 * args.scale)
    session = Session(args, scratch, display)
    window = None
    try:
        with open(session.log, "wb") as log:
            session.program = subprocess.Popen([args.notebook, sheet], env=session.env, stdout=log,
                                               stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        window = session.wait_window(r"^group\.csv .*Taldris Notebook$")
        session.xdo("windowfocus", "--sync", window)
        time.sleep(0.5)
        before = session.colour_counts(window)
        # The table has the first row's date: two Tabs reach Io.
        session.keys("Tab", "Tab")
        for night, row in enumerate(readings):
            for m, moon in enumerate(MOONS):
                if row[moon]:
                    session.type(row[moon])
                session.keys("Return" if m == len(MOONS) - 1 else "Tab")
                if row[moon]:
                    # Each accepted cell is on disk at once; a student looks
                    # up from the keyboard about as often.
                    wait_for(lambda: sheet_cell(sheet, night, moon) == row[moon],
                             f"{row['date']} {moon} = {row[moon]} on disk")
            # Enter past the last row started the next night and went to the
            # column the run of Tabs began in, the date's: two Tabs reach Io.
            session.keys("Tab", "Tab")
            if night == 0:
                # Each moon with a number on the first night shows its dot.
                seen = [m for m in range(4) if readings[0][MOONS[m]] not in ("", "hidden")]
                def dots_shown():
                    counts = session.colour_counts(window)
                    return counts if all(counts[m] - before[m] >= DOT_PIXELS / 2 for m in seen) else None
                first = wait_for(dots_shown, "dot of each moon seen on the first night")
                print("after the first night, pixels of each moon's colour:", [round(c) for c in first])
        # Every moon has its fitted wave: more of its colour than its dots
        # alone, each the size of the first night's, can make.
        dot = [first[m] - before[m] for m in range(4)]
        dots = [sum(1 for row in readings if row[moon] not in ("", "hidden")) for moon in MOONS]
        def waves():
            counts = session.colour_counts(window)
            grown = [counts[m] - before[m] for m in range(4)]
            return grown if all(grown[m] >= dots[m] * dot[m] + WAVE_PIXELS for m in range(4)) else None
        try:
            grown = wait_for(waves, "fitted wave of each moon after eight nights")
        except Failure:
            counts = session.colour_counts(window)
            raise Failure(f"no fitted waves: pixels of each moon's colour grew by "
                          f"{[round(counts[m] - before[m]) for m in range(4)]}, its dots make "
                          f"{[round(dots[m] * dot[m]) for m in range(4)]}")
        print("after eight nights, more pixels of each moon's colour:", [round(g) for g in grown])

        # The sheet on disk holds what was typed.
        with open(sheet) as f:
            written = list(csv.DictReader(line for line in f if not line.startswith("#")))
        if len(written) < NIGHTS:
            raise Failure(f"the sheet holds {len(written)} rows, not {NIGHTS}")
        for want, got in zip(readings, written):
            for moon in MOONS:
                if want[moon] != got[moon]:
                    raise Failure(f"{want['date']} {moon}: typed {want[moon]!r}, the sheet holds {got[moon]!r}")
            if want["date"] != got["date"]:
                raise Failure(f"row dates differ: {want['date']} and {got['date']}")

        # Export Report: the dialog proposes group.pdf beside the sheet.
        session.keys("ctrl+e")
        dialog = session.wait_window(r"^Export Report$")
        session.xdo("windowfocus", "--sync", dialog)
        session.keys("Return")
        report = os.path.join(scratch, "group.pdf")
        wait_for(lambda: os.path.exists(report) and os.path.getsize(report) > 1000, "report written")
        time.sleep(0.3)
        text = subprocess.run(["pdftotext", "-f", "1", "-l", "1", report, "-"], capture_output=True,
                              text=True).stdout
        for want in ("Ada Quill", "Ben Ortiz", "Table: 4", "Jupiter's mass"):
            if want not in text:
                raise Failure(f"the report's first page lacks {want!r}")
        print(f"report written: {os.path.getsize(report)} bytes, names and mass on its first page")
        if args.artifacts:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-eight-nights-x{args.scale}.png"))
    except Failure:
        if args.artifacts and window:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-failed-x{args.scale}.png"))
        raise
    finally:
        if session.program and session.program.poll() is None:
            session.program.terminate()
            session.program.wait(timeout=5)
        xvfb.terminate()
        xvfb.wait(timeout=5)


def road_main(run, scratch_prefix, programs, tools=("Xvfb", "xdotool", "import")):
    """The command line of a road in a real X window: the programs it starts
    (each a required option such as --notebook), --scale and --artifacts.
    Skips (77) where an X tool is missing, else runs `run(args, scratch)` in
    a private scratch folder and gives the exit code."""
    parser = argparse.ArgumentParser()
    for option in programs:
        parser.add_argument(option, required=True)
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--artifacts")
    args = parser.parse_args()
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"{tool} is not installed: skipped (tools/install-deps --tests)")
            return 77
    scratch = tempfile.mkdtemp(prefix=scratch_prefix)
    os.chmod(scratch, 0o700)
    try:
        run(args, scratch)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("passed")
    return 0


def main():
    return road_main(run, "taldris-notebook-e2e-", ("--notebook", "--moons"),
                     tools=("Xvfb", "xdotool", "import", "pdftotext"))


if __name__ == "__main__":
    sys.exit(main())
