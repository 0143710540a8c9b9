#!/usr/bin/python3
"""Figures of kelvaron.exe under Wine: time to the visible window, memory, idle cost, and a picture.

usage: window_figures.py PREFIX KELVARON_EXE DRIVER_EXE [SCREENSHOT.png]

Starts the program STARTS times on a private desktop (Xvfb, openbox) with the
Wine prefix PREFIX and prints, as JSON, the median and the range of the
times from CreateProcess until the main window is visible (measured by the
driver), and the working set of the process 5 s after its start. Then runs it
IDLE_MINUTES minutes beside two one_window.exe (the least SetTimer clock,
built next to the driver, two new ones each minute) and gives the context
switches per second and the processor time of each Wine process, and the
ratios of kelvaron.exe's to the two yardsticks' mean, over the whole time and
each minute's. The ratios of the first yardstick to the second tell how
far two runs of one program part here. With SCREENSHOT.png, also writes a
picture of the window on a birthday afternoon.
"""

import glob
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import wine_desktop  # noqa: E402
from common.pictures import screenshot  # noqa: E402
from common.processes import end, spawn, wait_for  # noqa: E402
from common.x_windows import frame_rect, window_property  # noqa: E402

STARTS = 7
SETTLE_SECONDS = 5
# Whole minutes: some seconds of each minute cost more than others (the
# clock line changes its width at 0, 1, 2 and 10 seconds), so a part of a
# minute would weigh them at random.
IDLE_MINUTES = 5


def linux_processes_of(executable):
    """The ids of the Linux processes that run the Windows program `executable` (a path), in order.

    Matched by the whole path, as Wine names the process (Z:\\...): other
    runs of a program of the same name on the machine are not this one.
    """
    wanted = os.path.abspath(executable).lower()
    found = []
    for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(cmdline, "rb") as arguments:
                first = arguments.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        unix = first[2:] if first[1:2] == ":" else first
        if unix.replace("\\", "/").lower() == wanted:
            found.append(int(cmdline.split("/")[2]))
    return sorted(found)


def linux_process_of(executable):
    """The id of the Linux process that runs the Windows program `executable` (a path), or None."""
    return next(iter(linux_processes_of(executable)), None)


def activity(pid):
    """The context switches and the processor time in ms of all threads of `pid` so far.

    A thread that ends in between takes its figures with it; Wine's threads
    of an idle program last.
    """
    switches = 0
    cpu_ns = 0
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/status") as fields:
                switches += sum(int(line.split()[1]) for line in fields
                                if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")))
            with open(f"{task}/schedstat") as schedstat:
                cpu_ns += int(schedstat.read().split()[0])  # time on a processor, ns
        except OSError:
            pass  # a thread that ended
    return switches, cpu_ns / 1e6


def idle_beside_one_window(driver, program_path, one_window_path):
    """Runs two one_window.exe beside the running kelvaron.exe, all in the environment the driver starts
    programs in (libfaketime preloaded), and measures them over the same minute, IDLE_MINUTES times.

    kelvaron.exe ticks just after each whole second, one_window.exe a second
    after its own start: which wakes first and how they share the processors
    and the caches depends on that phase, and stays the same while they run.
    So each minute has one_window.exe processes of its own, started anew. The
    two of them are one program measured twice: how far apart they come out
    is the measurement's own spread, which any ratio here is to be read with.
    """
    def both(found):
        return found if len(found) == 2 else None

    ours = wait_for(lambda: linux_process_of(program_path), 30, "the Linux process of kelvaron.exe")
    names = ("kelvaron.exe", "one_window.exe", "one_window.exe (second)")
    minutes = []  # each minute's {program: (context switches, processor ms)}
    for _ in range(IDLE_MINUTES):
        yardsticks = [spawn([wine_desktop.WINE_RUN, one_window_path], env=driver.faked_environment) for _ in range(2)]
        try:
            least = wait_for(lambda: both(linux_processes_of(one_window_path)), 30,
                             "the Linux processes of two one_window.exe")
            pids = dict(zip(names, [ours, *least]))
            time.sleep(SETTLE_SECONDS)
            before = {name: activity(pid) for name, pid in pids.items()}
            time.sleep(60)
            after = {name: activity(pid) for name, pid in pids.items()}
        finally:
            for yardstick in yardsticks:
                end(yardstick)
        minutes.append({name: [a - b for a, b in zip(after[name], before[name])] for name in pids})

    def ratio(figures, field, of, to):
        denominator = sum(figures[name][field] for name in to) / len(to)
        return round(figures[of][field] / denominator, 2) if denominator else None

    totals = {name: [sum(minute[name][field] for minute in minutes) for field in (0, 1)] for name in names}
    figures = {name: {"context_switches_per_second": round(switches / (60 * IDLE_MINUTES), 1),
                      "cpu_ms_per_minute": round(cpu_ms / IDLE_MINUTES, 1)}
               for name, (switches, cpu_ms) in totals.items()}
    figures["minutes"] = IDLE_MINUTES
    for key, of, to in (("ratio", names[0], names[1:]), ("one_window_against_itself", names[1], names[2:])):
        figures[key] = {}
        for field, label in ((0, "context_switches_per_second"), (1, "cpu_ms")):
            figures[key][label] = ratio(totals, field, of, to)
            figures[key][label + "_each_minute"] = [ratio(minute, field, of, to) for minute in minutes]
    return figures


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    prefix, program_path, driver_path = (os.path.abspath(path) for path in argv[1:4])
    one_window_path = os.path.join(os.path.dirname(driver_path), "one_window.exe")
    if not os.path.isfile(one_window_path):
        print(f"window_figures.py: {one_window_path} is missing: build the target one_window", file=sys.stderr)
        return 2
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
        idle = idle_beside_one_window(driver, program_path, one_window_path)
        program.close(main_window.hwnd)
        program.wait_exit()
        print(json.dumps({
            "start_to_visible_ms": {"median": round(statistics.median(times)), "min": round(min(times)),
                                    "max": round(max(times)), "starts": STARTS},
            "after_seconds": SETTLE_SECONDS, "memory": memory,
            "exe_bytes": os.path.getsize(program_path),
            "idle": idle,
        }, indent=2))
    finally:
        if driver:
            driver.stop()
        desktop.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
