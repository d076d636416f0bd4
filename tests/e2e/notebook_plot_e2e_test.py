#!/usr/bin/env python3
"""End-to-end run of the notebook's readings plot with a real pointer.

Starts its own Xvfb (-displayfd) and the real taldris-notebook on a sheet of
eight nights of the answer key's readings (taldris-moons --format sheet).
The legend's square of Europa is found in a screenshot (the topmost solid
block of Europa's colour: the legend stands above the plotting area), the
pointer is moved there by xdotool and clicks: Europa's dots and curve leave
the screenshot while the other moons stay; a second click brings them back.
Then a right click on one of Io's dots leaves that reading out of the fit:
the sheet on disk gains its "# left out: DATE TIME io" line, and a second
right click takes it out again.

--scale 2 runs the notebook with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb, xdotool or import is missing.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_test import Failure, die_with_parent, start_xvfb  # noqa: E402
from notebook_e2e_test import answer_key, MOON_COLOURS, MOONS, road_main, Session, wait_for  # noqa: E402

NIGHTS = 8
EUROPA = 1


def screenshot(session, window):
    """The window's pixels: (width, height, bytes of RGB)."""
    shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=session.env,
                          capture_output=True)
    if shot.returncode != 0:
        raise Failure("import failed: " + shot.stderr.decode(errors="replace"))
    data = shot.stdout
    # P6, width, height, maximum, each ended by one white space character.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
        at += 1 if len(fields) < 4 else 0
    at += 1
    return int(fields[1]), int(fields[2]), data[at:]


def topmost_block(width, height, pixels, colour, tolerance=8, below=0):
    """The centre of the topmost 3 x 3 block of the colour from row `below`, or None."""
    def near(x, y):
        i = 3 * (y * width + x)
        return all(abs(pixels[i + c] - colour[c]) <= tolerance for c in range(3))
    for y in range(below, height - 2):
        for x in range(width - 2):
            if near(x, y) and all(near(x + dx, y + dy) for dx in range(3) for dy in range(3)):
                return x + 1, y + 1
    return None


def left_out_notes(sheet):
    with open(sheet) as f:
        return [line.strip() for line in f if line.startswith("# left out:")]


def run(args, scratch):
    readings = answer_key(args.moons, NIGHTS)
    sheet = os.path.join(scratch, "group.csv")
    with open(sheet, "w") as f:
        f.write("# names: Ada Quill\n# table: 4\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n")
        for row in readings:
            f.write(",".join([row["date"], row["time_ut"]] + [row[m] for m in MOONS] + ["", ""]) + "\n")
    xvfb, display = start_xvfb(1400 * args.scale, 900 * args.scale)
    session = Session(args, scratch, display)
    window = None
    try:
        with open(session.log, "wb") as log:
            session.program = subprocess.Popen([args.notebook, sheet], env=session.env, stdout=log,
                                               stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        window = session.wait_window(r"^group\.csv .*Taldris Notebook$")
        # The fitted waves drawn: every moon's colour well past its dots.
        shown = wait_for(lambda: (lambda c: c if min(c) > 400 else None)(session.colour_counts(window)),
                         "readings and waves of every moon")
        time.sleep(0.5)
        shown = session.colour_counts(window)
        print("pixels of each moon's colour:", [round(c) for c in shown])
        width, height, pixels = screenshot(session, window)
        square = topmost_block(width, height, pixels, MOON_COLOURS[EUROPA])
        if square is None:
            raise Failure("no legend square of Europa's colour in the window")
        print(f"Europa's legend square at {square} (device pixels)")
        session.xdo("mousemove", "--window", window, *square)
        session.xdo("click", "1")

        def europa_gone():
            counts = session.colour_counts(window)
            return counts if counts[EUROPA] < shown[EUROPA] / 20 else None
        try:
            hidden = wait_for(europa_gone, "Europa hidden after the click on its legend entry", seconds=5)
        except Failure:
            raise Failure(f"Europa still shown after the legend click: {round(session.colour_counts(window)[EUROPA])} "
                          f"of its {round(shown[EUROPA])} pixels")
        print("after the click, pixels of each moon's colour:", [round(c) for c in hidden])
        for m in range(4):
            if m != EUROPA and hidden[m] < shown[m] * 0.8:
                raise Failure(f"{MOONS[m]} lost {round(shown[m] - hidden[m])} of its pixels with Europa")
        if args.artifacts:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-plot-europa-hidden-x{args.scale}.png"))
        session.xdo("click", "1")
        back = wait_for(lambda: (lambda c: c if c[EUROPA] > shown[EUROPA] * 0.8 else None)(
            session.colour_counts(window)), "Europa shown again after a second click", seconds=5)
        print("after the second click:", [round(c) for c in back])

        # A right click on an Io dot: the topmost block of Io's colour well
        # below the legend is the top of a dot; its middle is 3 pixels lower.
        width, height, pixels = screenshot(session, window)
        legend_io = topmost_block(width, height, pixels, MOON_COLOURS[0])
        dot = topmost_block(width, height, pixels, MOON_COLOURS[0], below=legend_io[1] + 20 * args.scale)
        if dot is None:
            raise Failure("no dot of Io's colour under the legend")
        session.xdo("mousemove", "--window", window, dot[0], dot[1] + 3 * args.scale)
        session.xdo("click", "3")
        note = wait_for(lambda: left_out_notes(sheet), "a '# left out:' line on disk after the right click", seconds=5)
        if len(note) != 1 or not note[0].endswith(" io"):
            raise Failure(f"the right click on Io's dot left out {note}")
        print("after the right click the sheet holds:", note[0])
        time.sleep(0.6)  # not a double click
        session.xdo("click", "3")
        wait_for(lambda: not left_out_notes(sheet), "the note gone after a second right click", seconds=5)
        print("a second right click took it back")
    except Failure:
        if args.artifacts and window:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-plot-failed-x{args.scale}.png"))
        raise
    finally:
        if session.program and session.program.poll() is None:
            session.program.terminate()
            session.program.wait(timeout=5)
        xvfb.terminate()
        xvfb.wait(timeout=5)


def main():
    return road_main(run, "taldris-notebook-plot-e2e-", ("--notebook", "--moons"))


if __name__ == "__main__":
    sys.exit(main())
