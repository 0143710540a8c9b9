#!/usr/bin/python3
"""Figures of kelvaron.exe under Wine: time to the visible window, memory, and a picture.

usage: window_figures.py PREFIX KELVARON_EXE DRIVER_EXE [SCREENSHOT.png]

Starts the program STARTS times on a private desktop (Xvfb, openbox) with the
Wine prefix PREFIX and prints, as JSON, the median and the range of the
times from CreateProcess until the main window is visible (measured by the
driver), and the working set of the process 5 s after its start. With
SCREENSHOT.png, also writes a picture of the window on a birthday afternoon.
"""

import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import wine_desktop  # noqa: E402
from common.pictures import screenshot  # noqa: E402
from common.processes import wait_for  # noqa: E402
from common.x_windows import frame_rect, window_property  # noqa: E402

STARTS = 7
SETTLE_SECONDS = 5


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    prefix, program_path, driver_path = (os.path.abspath(path) for path in argv[1:4])
    picture = os.path.abspath(argv[4]) if len(argv) == 5 else None
    desktop = wine_desktop.WineDesktop().start()
    driver = None
    try:
        driver = wine_desktop.Driver(desktop, driver_path, prefix, 96)
        times = []
        for _ in range(STARTS):
            program = wine_desktop.Program(driver, program_path, "2024-08-02 16:30:00")
            times.append(program.wait_visible())
            program.close(program.main().hwnd)
            program.wait_exit()
        program = wine_desktop.Program(driver, program_path, "2024-08-02 16:30:00")
        program.wait_visible()
        started = time.monotonic()
        main_window = program.main()
        if picture:
            # Wine draws the client area, openbox the frame: the picture once both are on screen.
            wait_for(lambda: window_property(main_window.x11, "_NET_FRAME_EXTENTS"), 10,
                     "openbox to frame the window")
            time.sleep(1)
            screenshot(frame_rect(main_window.x11), picture)
        time.sleep(max(0.0, SETTLE_SECONDS - (time.monotonic() - started)))
        memory = driver("memory")
        program.close(main_window.hwnd)
        program.wait_exit()
        print(json.dumps({
            "start_to_visible_ms": {"median": round(statistics.median(times)), "min": round(min(times)),
                                    "max": round(max(times)), "starts": STARTS},
            "after_seconds": SETTLE_SECONDS, "memory": memory,
            "exe_bytes": os.path.getsize(program_path),
        }, indent=2))
    finally:
        if driver:
            driver.stop()
        desktop.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
