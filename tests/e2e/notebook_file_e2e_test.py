#!/usr/bin/env python3
"""End-to-end run of the real taldris-notebook's file safety in a real X
window, under openbox where it is installed.

- Opening a sheet a spreadsheet saved (byte-order mark, semicolons, decimal
  commas, CRLF, no line end after the last line) leaves its bytes and its
  modification time as they were.
- One typed change writes back only that line, in the sheet's own dialect.
- Readings typed after another program changed the file are not on disk: the
  title carries the mark, and Ctrl+Q (and the window manager's close) asks
  "Save As…", "Discard" or "Cancel"; Escape cancels and the notebook stays.
- On a first start (no settings) the names typed land in a new sheet in the
  documents folder, readings-YYYY-MM-DD.csv.

--scale 2 runs the notebook with QT_SCALE_FACTOR=2.
Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""

import datetime
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_test import Failure, die_with_parent, start_xvfb  # noqa: E402
from notebook_e2e_test import road_main, Session, wait_for  # noqa: E402

SEMICOLON_SHEET = (b"\xef\xbb\xbf# names: Ada Quill; Ben Ortiz\r\n"
                   b"date;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
                   b"1993-01-01;00:00;-2,1;1,84E;;;;\r\n"
                   b"1993-01-02;00:00:30,5;0,5;;;;;\n"
                   b"1993-01-03;00:00;1,25;;;;;")


def start(session, arguments, title):
    log = open(session.log, "ab")
    session.program = subprocess.Popen([session.notebook, *arguments], env=session.env, stdout=log,
                                       stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    window = session.wait_window(title)
    session.xdo("windowfocus", "--sync", window)
    time.sleep(0.5)
    return window


def stop(session):
    if session.program and session.program.poll() is None:
        session.program.terminate()
        session.program.wait(timeout=5)


def window_name(session, window):
    return session.xdo("getwindowname", window).stdout.strip()


def start_openbox(env, home):
    if shutil.which("openbox") is None or shutil.which("xprop") is None:
        return None
    wm = subprocess.Popen(["openbox"], env=dict(env, HOME=home), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    wait_for(lambda: "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                   capture_output=True, text=True).stdout, "openbox")
    return wm


def open_leaves_bytes_and_one_change_keeps_the_rest(session, scratch):
    sheet = os.path.join(scratch, "group.csv")
    with open(sheet, "wb") as f:
        f.write(SEMICOLON_SHEET)
    hour_ago = time.time() - 3600
    os.utime(sheet, (hour_ago, hour_ago))
    window = start(session, [sheet], r"^group\.csv .*Taldris Notebook$")
    time.sleep(1.0)
    with open(sheet, "rb") as f:
        if f.read() != SEMICOLON_SHEET:
            raise Failure("opening the sheet changed its bytes")
    if abs(os.stat(sheet).st_mtime - hour_ago) > 0.001:
        raise Failure("opening the sheet wrote it (its modification time changed)")
    print("opening left the sheet's bytes and time as they were")

    # The table starts at the first row's date: two Tabs reach its Io.
    session.keys("Tab", "Tab")
    session.type("1.5")
    session.keys("Return")
    want = SEMICOLON_SHEET.replace(b"1993-01-01;00:00;-2,1;1,84E;;;;", b"1993-01-01;00:00;1,50;1,84E;;;;")

    def written():
        with open(sheet, "rb") as f:
            return f.read() == want
    try:
        wait_for(written, "the changed line written back in the sheet's dialect")
    except Failure:
        with open(sheet, "rb") as f:
            raise Failure(f"after one change the sheet holds {f.read()!r}, not {want!r}")
    print("one change wrote back that line only, with a decimal comma")
    return window, sheet


def quit_with_readings_not_on_disk_asks(session, window, sheet, wm):
    # Another program changes the file: the notebook writes nothing more.
    with open(sheet, "ab") as f:
        f.write(b"\r\n1993-01-04;00:00;2,00;;;;;\r\n")
    time.sleep(1.0)
    session.xdo("windowfocus", "--sync", window)
    # Enter went to the next row's date: two Tabs reach its Io.
    session.keys("Tab", "Tab")
    session.type("0.75")
    session.keys("Return")
    wait_for(lambda: window_name(session, window).startswith("group.csv*"), "the title's mark of readings not on disk")
    ways = [("ctrl+q", "Ctrl+Q")]
    if wm:
        ways.append(("alt+F4", "the window manager's close"))
    for keys, what in ways:
        session.xdo("windowfocus", "--sync", window)
        session.keys(keys)
        box = session.wait_window(r"^Readings not on disk$")
        print(f"{what} asked before readings not on disk were lost")
        session.xdo("windowfocus", "--sync", box)
        session.keys("Escape")
        wait_for(lambda: not session.xdo("search", "--onlyvisible", "--name", r"^Readings not on disk$").stdout.strip(),
                 "the question closed")
        time.sleep(0.3)
        if session.program.poll() is not None:
            raise Failure(f"Cancel after {what} ended the notebook")
    with open(sheet, "rb") as f:
        if b"0,75" in f.read():
            raise Failure("a reading was written over another program's change")


def first_start_names_land_in_a_new_sheet(session):
    documents = os.path.join(session.env["HOME"], "Documents")
    start(session, [], r"^No sheet.*Taldris Notebook$")
    session.type("Ada Quill; Ben Ortiz")
    session.keys("Return")
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    sheet = os.path.join(documents, f"readings-{today}.csv")

    def names_written():
        if not os.path.exists(sheet):
            return False
        with open(sheet) as f:
            return "# names: Ada Quill; Ben Ortiz" in f.read()
    wait_for(names_written, f"the names in {sheet}")
    session.wait_window(rf"^readings-{today}\.csv .*Taldris Notebook$")
    print(f"the names typed on a first start went to {os.path.basename(sheet)} in the documents folder")


def run(args, scratch):
    for part in ("one", "two", "wm"):
        os.makedirs(os.path.join(scratch, part))
    xvfb, display = start_xvfb(1400 * args.scale, 900 * args.scale)
    wm = None
    sessions = []
    try:
        first = Session(args, os.path.join(scratch, "one"), display)
        first.notebook = args.notebook
        sessions.append(first)
        wm = start_openbox(first.env, os.path.join(scratch, "wm"))
        window, sheet = open_leaves_bytes_and_one_change_keeps_the_rest(first, os.path.join(scratch, "one"))
        quit_with_readings_not_on_disk_asks(first, window, sheet, wm)
        if args.artifacts:
            os.makedirs(args.artifacts, exist_ok=True)
            first.save(window, os.path.join(args.artifacts, f"notebook-file-conflict-x{args.scale}.png"))
        stop(first)

        fresh = Session(args, os.path.join(scratch, "two"), display)
        fresh.notebook = args.notebook
        sessions.append(fresh)
        first_start_names_land_in_a_new_sheet(fresh)
    finally:
        for session in sessions:
            stop(session)
        if wm:
            wm.terminate()
            wm.wait(timeout=5)
        xvfb.terminate()
        xvfb.wait(timeout=5)


def main():
    return road_main(run, "taldris-notebook-file-e2e-", ("--notebook",))


if __name__ == "__main__":
    sys.exit(main())
