#!/usr/bin/env python3
"""End-to-end run of the notebook's keys in a real X window.

Starts its own Xvfb (-displayfd) without a desktop environment, as in a lab
under a bare window manager, opens a sheet of three nights in
taldris-notebook and drives it by xdotool keys only, reading the sheet on
disk back after each step:

- Ctrl+Tab and F6 take the keys out of the table (a value typed then lands
  in no cell) and, after the plot, the results and the fit panel, back to
  the cell they left; Shift+F6 and Ctrl+Shift+Tab go the other way;
- Ctrl+Z takes a typed value back and Ctrl+Y redoes it, Ctrl+Shift+Z too,
  with the table holding the focus;
- Ctrl+Shift+S opens Save As, and the path typed goes into its dialog, not
  into a cell: the sheet is written there.

Without a desktop environment Qt knows no key for Save As and only
Ctrl+Shift+Z for Redo, which is what this run checks the notebook against.

--scale 2 runs the notebook with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""

import csv
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_test import Failure, die_with_parent, start_xvfb  # noqa: E402
from notebook_e2e_test import road_main, Session, wait_for  # noqa: E402

SHEET = ("# names: Ada Quill; Ben Ortiz\n# table: 4\n"
         "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
         "2031-02-14,00:00:00,-1.10,2.40,,,,\n"
         "2031-02-15,00:00:00,2.05,-0.50,,,,\n"
         "2031-02-16,00:00:00,1.23,-2.80,,,,\n")


def rows(path):
    with open(path) as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def cell(path, row, column):
    try:
        table = rows(path)
    except OSError:
        return None
    return table[row].get(column) if row < len(table) else None


def values(path):
    """Every moon, sky and note cell of the sheet, to see that keys typed
    elsewhere changed none."""
    return [(r["io"], r["europa"], r["ganymede"], r["callisto"], r["sky"], r["note"]) for r in rows(path)]


def run(args, scratch):
    sheet = os.path.join(scratch, "group.csv")
    with open(sheet, "w") as f:
        f.write(SHEET)
    xvfb, display = start_xvfb(1280 * args.scale, 800 * args.scale)
    session = Session(args, scratch, display)
    session.log = os.path.join(scratch, "notebook.log")
    window = None
    try:
        with open(session.log, "wb") as log:
            session.program = subprocess.Popen([args.notebook, sheet], env=session.env, stdout=log,
                                               stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        window = session.wait_window(r"^group\.csv .*Taldris Notebook$")
        session.xdo("windowfocus", "--sync", window)
        time.sleep(0.5)
        # The first row's date has the cursor; four Tabs reach Ganymede, the
        # arrow down the second row's, which is empty.
        session.keys("Tab", "Tab", "Tab", "Tab", "Down")
        before = values(sheet)

        # Out of the table: what is typed lands in no cell.
        for keys, name in ((["ctrl+Tab"], "Ctrl+Tab"), (["F6"], "F6")):
            session.keys(*keys)
            session.type("7")
            time.sleep(0.4)
            if values(sheet) != before:
                raise Failure(f"after {name} the keys typed still went into the table: {values(sheet)}")
            # Back to the table the other way.
            session.keys("shift+F6" if name == "F6" else "ctrl+shift+Tab")
        print("Ctrl+Tab and F6 take the keys out of the table, Shift+F6 and Ctrl+Shift+Tab back")

        # Round the four panes and back to the cell left.
        session.keys("F6", "F6", "F6", "F6")
        session.type("0.75")
        session.keys("Return")
        wait_for(lambda: cell(sheet, 1, "ganymede") == "0.75", "0.75 in the second row's Ganymede after four F6")
        session.keys("ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "Up")
        print("four F6 or Ctrl+Tab come back to the table's cell")

        # Undo and redo by their keys, the table holding the focus.
        for redo in ("ctrl+y", "ctrl+shift+z"):
            session.keys("ctrl+z")
            wait_for(lambda: cell(sheet, 1, "ganymede") == "", f"the value taken back by Ctrl+Z (then {redo})")
            session.keys(redo)
            wait_for(lambda: cell(sheet, 1, "ganymede") == "0.75", f"the value back by {redo}")
        print("Ctrl+Y and Ctrl+Shift+Z redo")

        # Save As by its key; the path typed goes into the dialog.
        copy = os.path.join(scratch, "copy.csv")
        after = values(sheet)
        session.keys("ctrl+shift+s")
        dialog = session.wait_window(r"^Save Readings Sheet As$")
        session.xdo("windowfocus", "--sync", dialog)
        time.sleep(0.3)
        session.keys("ctrl+a")
        session.type(copy)
        session.keys("Return")
        wait_for(lambda: os.path.exists(copy) and values(copy) == after, "the sheet saved as copy.csv")
        if values(sheet) != after:
            raise Failure(f"the path typed into Save As changed the table: {values(sheet)}")
        print("Ctrl+Shift+S saves as the path typed into its dialog")
        if args.artifacts:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-table-keys-x{args.scale}.png"))
    except Failure:
        if args.artifacts and window:
            os.makedirs(args.artifacts, exist_ok=True)
            session.save(window, os.path.join(args.artifacts, f"notebook-table-keys-failed-x{args.scale}.png"))
        raise
    finally:
        if session.program and session.program.poll() is None:
            session.program.terminate()
            session.program.wait(timeout=5)
        xvfb.terminate()
        xvfb.wait(timeout=5)


def main():
    return road_main(run, "taldris-notebook-table-e2e-", ("--notebook",))


if __name__ == "__main__":
    sys.exit(main())
