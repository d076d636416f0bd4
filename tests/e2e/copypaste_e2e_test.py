#!/usr/bin/env python3
"""End-to-end run of a reading carried from the telescope view to the notebook.

One Xvfb of its own, so the real X clipboard joins the two programs. taldris
starts in a scratch working folder with copies of its data files; the student
logs in, starts on 1992-12-16 0 h UT and switches to 400X; the mouse is
pressed and held on Io's dot (its view point from the answer-key tool
taldris-moons), the panel's readout and label are seen, Ctrl+C copies the
reading and the button is let go. taldris-notebook then starts on a new sheet
in the scratch folder (the file does not exist yet) and Ctrl+V in its table
pastes the line. The sheet on disk must hold a row for 1992-12-16 00:00:00
whose Io cell is the signed distance the view copied from its readout (east
negative), which must also be the answer key's --format sheet cell; the
other moons' cells stay empty.

The readout's digits are not read from the screen (no text recognition
here): the value the readout shows is the one the view put on the clipboard,
read with xclip, and checked against the answer key's distance and side.

--scale 2 runs both programs with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb, xdotool, xclip, import or convert is missing.
"""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_test as view_e2e  # noqa: E402
import notebook_e2e_test  # noqa: E402
from notebook_e2e_test import wait_for  # noqa: E402

DATE, TIME = "1992-12-16", "00:00:00"
MAGNIFICATION = 400
MOON = "Io"
SHEET_NAME = "readings.csv"


def moon_point(args, name):
    """The moon's view point and the answer key's readout (distance, side)."""
    for row in view_e2e.answer_key_moons(args, DATE, MAGNIFICATION):
        if row["name"] == name:
            if row["hidden"] != "0":
                raise view_e2e.Failure(f"the answer key has {name} hidden on {DATE}")
            return (int(row["px"]), int(row["py"])), float(row["xd"]), row["dir"].strip()
    raise view_e2e.Failure(f"the answer key has no row for {name}")


def sheet_rows(path):
    """The readings rows of the sheet on disk, or [] while it is not there."""
    try:
        with open(path) as f:
            return list(csv.DictReader(line for line in f if not line.startswith("#")))
    except OSError:
        return []


def copy_from_view(session, args):
    """Presses and holds on the moon's dot at 400X, Ctrl+C, lets go; returns
    the line on the clipboard."""
    view_e2e.log_in(session, ["Ada Lovelace", "Carl Gauss"], "7")
    view_e2e.start_at(session, ["1992", "12", "16", "0", "0", "0", "24"])
    view = session.wait_view(lambda v: not view_e2e.dot_faults(v, view_e2e.POINTS_100X[0]), "the first view at 100X")
    top = view.top
    session.click(top, *view_e2e.BUTTON_CENTRES["400X"])
    point, distance, side = moon_point(args, MOON)
    session.wait_view(lambda v: not view_e2e.dot_faults(v, point), f"{MOON}'s dot at {point} at 400X")

    session.pointer_to(top, *point)
    session.xdo("mousedown", "1")
    try:
        session.wait_view(lambda v: v.ink_columns(view_e2e.READOUT_BOX) and v.ink_columns(view_e2e.LABEL_BOX),
                          f"the readout and label of {MOON}")
        session.keys("ctrl+c")
        prefix = f"{DATE},{TIME},{MOON},"
        copied = []
        def reading():
            copied.append(view_e2e.clipboard_text(session))
            return copied[-1] if copied[-1] and copied[-1].startswith(prefix) else None
        try:
            line = wait_for(reading, f"a reading of {MOON} on the clipboard")
        except view_e2e.Failure as failure:
            raise view_e2e.Failure(f"{failure}: it holds {copied[-1]!r}")
    finally:
        session.xdo("mouseup", "1")
    # The answer key's readout: the distance unsigned with its side, east
    # counted negative in the copied line.
    signed = float(line[len(prefix):])
    want = -distance if side == "E" else distance
    if abs(signed - want) > 0.005 + 1e-9:
        raise view_e2e.Failure(f"the view copied {line!r}; the answer key's readout is {distance} {side}")
    print(f"Ctrl+C on {MOON} at {point} copied {line} (answer key: {distance:.2f} {side})")
    return line


def paste_in_notebook(session, args, root, line):
    """Starts the notebook on a new sheet, Ctrl+V in its table; returns the
    sheet's row of the instant once the pasted cell is on disk."""
    sheet = os.path.join(root, SHEET_NAME)
    home = os.path.join(root, "home")
    os.mkdir(home)
    env = dict(session.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    log_path = os.path.join(session.runtime, "notebook.log")
    with open(log_path, "wb") as log:
        notebook = subprocess.Popen([args.notebook, "--new", sheet], cwd=root, env=env, stdout=log,
                                    stderr=subprocess.STDOUT, preexec_fn=view_e2e.die_with_parent)
    try:
        def window():
            if notebook.poll() is not None:
                with open(log_path, "rb") as f:
                    raise view_e2e.Failure(f"the notebook ended (code {notebook.returncode})\n"
                                           + f.read().decode(errors="replace"))
            found = session.visible_windows(r"^readings\.csv .*Taldris Notebook$")
            return found[-1] if found else None
        session.focus(wait_for(window, "the notebook's window"))
        time.sleep(0.5)
        session.keys("ctrl+v")
        moon = MOON.lower()
        def pasted():
            rows = [r for r in sheet_rows(sheet) if (r["date"], r["time_ut"]) == (DATE, TIME)]
            return rows[0] if rows and rows[0][moon] else None
        row = wait_for(pasted, f"the {DATE} {TIME} row with {MOON}'s cell in {sheet}")
        print(f"the notebook's sheet holds {row}")
        return row
    finally:
        if notebook.poll() is None:
            notebook.terminate()
            notebook.wait(timeout=5)


def run(session, args, root):
    line = copy_from_view(session, args)
    row = paste_in_notebook(session, args, root, line)
    shown = line.rsplit(",", 1)[1]
    key = view_e2e.answer_key_sheet_row(args, DATE, MAGNIFICATION)
    moon = MOON.lower()
    if row[moon] != shown:
        raise view_e2e.Failure(f"{MOON}'s cell holds {row[moon]!r}, the readout showed {shown!r}")
    if row[moon] != key[moon]:
        raise view_e2e.Failure(f"{MOON}'s cell holds {row[moon]!r}, the answer key's sheet {key[moon]!r}")
    others = {m: row[m] for m in ("io", "europa", "ganymede", "callisto") if m != moon and row[m]}
    if others:
        raise view_e2e.Failure(f"the paste filled other moons' cells too: {others}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--taldris", required=True, help="the exercise program")
    parser.add_argument("--notebook", required=True, help="taldris-notebook")
    parser.add_argument("--moons", required=True, help="the answer-key tool taldris-moons")
    parser.add_argument("--data", required=True, help="folder of the exercise's pictures and texts")
    parser.add_argument("--scale", type=int, default=1, help="QT_SCALE_FACTOR of the run")
    parser.add_argument("--artifacts", default=os.getcwd(), help="where failure screenshots go")
    args = parser.parse_args()
    for name in ("taldris", "notebook", "moons"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    # What the view's session expects of a road's arguments.
    args.road, args.window_manager, args.screenshots = "copypaste", None, None

    missing = [tool for tool in ("Xvfb", "xdotool", "xclip", "import", "convert") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (tools/install-deps --tests installs them)")
        return view_e2e.SKIPPED

    began = time.monotonic()
    root = tempfile.mkdtemp(prefix="taldris-copypaste-e2e-")
    session = None
    status = 1
    try:
        workdir, runtime = view_e2e.lab_folders(root, args.data)
        session = view_e2e.Session(args, workdir, runtime, args.scale)
        session.start_display()
        session.start_program()
        run(session, args, root)
        status = 0
    except view_e2e.Failure as failure:
        print(f"FAILED: {failure}")
        if session:
            view_e2e.keep_failure(session)
    finally:
        if session:
            session.stop()
        shutil.rmtree(root, ignore_errors=True)
    print(f"copy and paste at scale {args.scale}: {'passed' if status == 0 else 'failed'} "
          f"in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
