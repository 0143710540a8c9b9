"""The program under test: one run of the window on the desktop, under
libfaketime, read back the way a person and their tools would; and its clock
line, read over and over."""

import math
import os
import re
import subprocess
import sys
import time

import taskbar
from accessibility import LINES, Label, UnreadableTree, accessible_application, accessible_children, \
    accessible_descendants, atspi
from common.processes import (busy_seconds, end, find_libfaketime, processor_seconds, run, spawn, wait_for,
                              wait_while_progressing)
from common.readings import TIMEZONE, epoch_of, local_reading
from common.x_windows import frame_extents

# Markers of a sanitizer report on the program's standard error.
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


class Clock:
    """The window's clock line, read over and over, and the seconds it stands for.

    Deadlines counted on this clock are counted in the program's own ticks:
    a loaded machine delays them together with everything the test waits for.
    """

    def __init__(self, program, label, timeline):
        self.program, self.label, self.timeline = program, label, timeline
        self._seconds = {}  # clock line -> its seconds, looked up once

    def read(self):
        """One reading: (faked time before it, the clock line, faked time after it)."""
        before = self.program.faked()
        text = self.label.current_text()
        return before, text, self.program.faked()

    def seconds_of(self, text):
        if text not in self._seconds:
            self._seconds[text] = self.timeline.seconds_of("clocktext", text)
        return self._seconds[text]

    def second(self):
        """The second of the last tick shown.

        A reading right at a whole second may still give the line of the
        second before (the reckoning truncates), so a line can belong to two
        seconds; a tick lands after the turn, in the first of them.
        """
        text = self.label.current_text()
        seconds = self.seconds_of(text)
        if not seconds:
            raise AssertionError(f"the clock line {text!r} is no reading from {local_reading(self.timeline.first)} "
                                 f"to {local_reading(self.timeline.last)}")
        return min(seconds)

    def wait_for_second(self, second, timeout=90):
        """Waits until the clock line shows `second` or a later one."""
        wait_for(lambda: self.second() >= second, timeout, f"the clock line to reach {local_reading(second)}",
                 interval=0.02)

    def within_ticks(self, condition, ticks, what):
        """Polls `condition` until it returns something true, and returns that.

        Fails naming `what` once the clock line has moved on by `ticks`
        seconds from where it stood at the call while `condition` still
        returned something false.
        """
        start = self.second()

        def describe(value):
            return what(value) if callable(what) else what

        def check():
            # The clock first: a false condition read after it was false once that tick had landed.
            shown = self.second()
            value = condition()
            if not value and shown >= start + ticks:
                raise AssertionError(f"{ticks} ticks went by ({local_reading(start)} to {local_reading(shown)}) "
                                     f"without {describe(value)}")
            return value

        return wait_for(check, 30 + 2 * ticks, lambda value: f"{describe(value)}; the clock line stopped moving")


def _sanitizer_runtime(binary):
    """The AddressSanitizer runtime the binary is linked with, or None."""
    for line in run(["ldd", binary]).splitlines():
        match = re.match(r"\s*libasan\.so\S*\s+=>\s+(\S+)", line)
        if match:
            return match.group(1)
    return None


class Program:
    """One run of the window, its clock set to a local reading and running on from there.

    The clock runs a whole number of seconds ahead or behind the real one, so
    the program's seconds change together with this process's and the test
    knows which reading the program sees at any moment: faked(time.time()).
    """

    def __init__(self, desktop, binary, start_at, environment=None):
        self.desktop = desktop
        self.binary = binary
        self.start_epoch = epoch_of(start_at)
        self.extra_environment = environment or {}
        self.offset = None
        self.process = None
        self.window = None
        self.stderr_path = None
        self._stderr = None

    def faked(self, real_epoch=None):
        return (time.time() if real_epoch is None else real_epoch) + self.offset

    def environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_SCALE", "QT_AUTO_SCREEN", "QT_SCREEN_SCALE", "QT_FONT_DPI",
                                      "QT_ENABLE_HIGHDPI", "QT_DEVICE_PIXEL", "QT_USE_PHYSICAL_DPI",
                                      "FAKETIME", "LD_PRELOAD", "QT_QPA_"))}
        libfaketime = find_libfaketime()
        if libfaketime is None:
            raise RuntimeError("libfaketime.so.1 is missing: install the Debian package libfaketime")
        preload = [libfaketime]
        asan = _sanitizer_runtime(self.binary)
        if asan:
            # AddressSanitizer insists on coming first in the library list.
            preload.insert(0, asan)
        env.update({
            "LD_PRELOAD": " ".join(preload),
            "FAKETIME": f"{self.offset:+d}",
            "NO_FAKE_STAT": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "TZ": TIMEZONE,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "DISPLAY": self.desktop.display,
        })
        env.update(self.extra_environment)
        # None in the extra environment takes a variable away.
        return {key: value for key, value in env.items() if value is not None}

    def command(self):
        """The command line that starts the program."""
        return [self.binary]

    def start(self, log_name=None):
        """Starts the program; its output goes to the run's log folder as `log_name`."""
        # Whole seconds: the faked seconds turn with the real ones.
        self.offset = math.ceil(self.start_epoch - time.time())
        self.stderr_path = self.desktop.log_path(log_name or f"kelvaron-{time.monotonic_ns()}.log")
        self._stderr = open(self.stderr_path, "wb")
        environment = self.environment()
        self.process = spawn(self.command(), env=environment, stdin=subprocess.DEVNULL,
                             stdout=self._stderr, stderr=self._stderr)
        return self

    # Processor seconds a start may take before its window is framed. A start
    # takes a fraction of a second of its own processor time (more under the
    # sanitizers), however long a loaded machine makes it wait for the
    # processor; a program that works on without ever showing its window ends
    # the wait here.
    START_PROCESSOR_SECONDS = 30

    # Seconds of work (on a processor or waiting for one) that count as a
    # start going forward. A starting program gathers them at about the rate
    # of the clock, however loaded the machine; a program idling in its event
    # loop spends a few milliseconds a tick, some 1 % of the time, and needs
    # minutes for one.
    START_WORK_QUANTUM = 5

    def wait_for_window(self, until=None, labels=True, interval=0.05):
        """Waits until the program's window is mapped and framed, `until(window)` holds if given,
        and its labels are readable unless `labels` is false; returns the window's id.

        Waits as long as the start goes forward: while the program works (on
        a processor or waiting in line for one) or reaches its next step.
        Fails at once when the program ends; when it stands still for a
        minute (it sleeps, waiting for something that does not come); and
        when it has used START_PROCESSOR_SECONDS of processor time without a
        framed window (it works on without ever showing it).
        How long each step took is noted on standard error when the start
        took more than a few seconds, so that a slow start leaves its account.
        """
        started = time.monotonic()
        reached = {"started": 0.0}
        seen = {"windows": [], "processor": 0.0}

        def step():
            visible = self.visible_windows()
            seen["windows"] = visible
            if visible or ("a window made" not in reached and self.program_windows()):
                reached.setdefault("a window made", time.monotonic() - started)
            if len(visible) == 1:
                reached.setdefault("the window mapped", time.monotonic() - started)
                if frame_extents(visible[0]) is not None:
                    reached.setdefault("the window framed", time.monotonic() - started)
                    if until is None or until(visible[0]):
                        return visible[0]
            return None

        def find():
            self.check_running()
            window = step()
            processor = processor_seconds(self.process.pid) or 0.0
            seen["processor"] = processor
            if window is None and processor >= self.START_PROCESSOR_SECONDS:
                raise AssertionError(f"the program used {processor:.1f} s of processor time without a framed "
                                     f"window; {account()}")
            return window

        def progress():
            busy = busy_seconds(self.process.pid)
            return len(reached), None if busy is None else math.floor(busy / self.START_WORK_QUANTUM)

        def account(with_output=True):
            steps = ", ".join(f"{name} at {when:.2f} s" for name, when in reached.items())
            text = f"reached: {steps}; visible windows {seen['windows']}; processor time {seen['processor']:.2f} s"
            return text + (f"; output:\n{self.output()}" if with_output else "")

        self.window = wait_while_progressing(find, progress, lambda _: f"the program's window to be mapped and "
                                             f"framed; {account()}", interval=interval)
        if not labels:
            return self.window
        # The window is up: what is left is the accessibility bus's, which a
        # loaded machine delays by seconds, not by a minute.
        wait_for(lambda: self.check_running() or self.labels(), 60, "the labels on the accessibility bus")
        reached["the labels readable"] = time.monotonic() - started
        if reached["the labels readable"] > 5:
            print(f"note: a slow start; {account(with_output=False)}", file=sys.stderr)
        return self.window

    def program_windows(self):
        """The program's top-level windows with WM_CLASS kelvaron, mapped or not."""
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid), "--class", "^kelvaron$"],
                               capture_output=True, text=True, timeout=20).stdout
        return [int(window) for window in found.split()]

    def visible_windows(self):
        """The program's mapped top-level windows with WM_CLASS kelvaron."""
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                "--class", "^kelvaron$"], capture_output=True, text=True, timeout=20).stdout
        return [int(window) for window in found.split()]

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with {self.process.returncode}:\n{self.output()}")

    def output(self):
        with open(self.stderr_path, "rb") as log:
            return log.read().decode(errors="replace")

    def labels(self):
        """The labels of the window in tree order, placed in its client area; [] while the window is not on the bus yet.

        Places come from the accessibility bus alone, relative to the window's
        own extents there: the labels and the window are then read from the
        same account of the window's place, which the window manager's view
        (xwininfo) may lead or trail while the window moves. A pass during
        which the window moved is read again.
        """
        Atspi = atspi()
        application = accessible_application(self.process.pid)
        if application is None:
            return []

        failures = []

        def one_pass():
            labels = []
            try:
                for window in accessible_children(application):
                    origin = window.get_extents(Atspi.CoordType.SCREEN)
                    found = []
                    for accessible in accessible_descendants(window):
                        if accessible.get_role() not in (Atspi.Role.LABEL, Atspi.Role.HEADING):
                            continue
                        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
                        showing = accessible.get_state_set().contains(Atspi.StateType.SHOWING)
                        found.append(Label(accessible.get_name(), extents.x - origin.x, extents.y - origin.y,
                                           extents.width, extents.height, showing, accessible))
                    moved_to = window.get_extents(Atspi.CoordType.SCREEN)
                    if (moved_to.x, moved_to.y) != (origin.x, origin.y):
                        failures.append(f"the window moved from {origin.x},{origin.y} to {moved_to.x},{moved_to.y}")
                        return None
                    labels += found
            except UnreadableTree as unreadable:
                failures.append(str(unreadable))
                return None
            return (labels,)

        labels = wait_for(one_pass, 10, lambda _: f"a whole reading of the labels; last {failures[-1:]}")[0]
        for failure in failures:
            print(f"note: read the labels again after a reading with {failure}", file=sys.stderr)
        return labels

    def lines(self, timeout=5):
        """The labels of LINES by their text key, in tree order, which is the order on screen;
        a hidden label (one whose text is empty) has no place, a shown one its place in LINES.

        A reading without one label for each line, or with a shown label out
        of its place, is read again, so a label misplaced for good fails after
        `timeout` seconds, while a single odd reading is only noted on
        standard error, where it stays on record.
        """
        mismatches = []

        def attempt():
            labels = self.labels()
            if len(labels) != len(LINES):
                mismatches.append(f"{len(labels)} labels for {len(LINES)} lines: {labels}")
                return None
            for (key, x, y), label in zip(LINES, labels):
                if label.showing and (label.x, label.y) != (x, y):
                    mismatches.append(f"the label for the {key} is not at {x},{y}: {labels}")
                    return None
            return {key: label for (key, _, _), label in zip(LINES, labels)}

        lines = wait_for(attempt, timeout, lambda _: mismatches[-1])
        for mismatch in mismatches:
            print(f"note: read the labels again after a reading with {mismatch}", file=sys.stderr)
        return lines

    def read_texts(self):
        """The texts of LINES at one moment, with the real times before and after reading them.

        Reads twice in a row and tries again until both readings agree, so
        that no tick falls between the lines.
        """

        def attempt():
            before = time.time()
            first = {key: label.text if label.showing else "" for key, label in self.lines().items()}
            second = {key: label.text if label.showing else "" for key, label in self.lines().items()}
            after = time.time()
            return (before, first, after) if first == second else None

        return wait_for(attempt, 10, "two equal readings of the labels in a row")

    def clock(self, timeline):
        """A Clock reading this run's clock line."""
        return Clock(self, self.lines()["clocktext"], timeline)

    def wait_for_exit(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs {timeout} s later") from None

    def stop(self):
        """Ends the program if it still runs, and fails on any sanitizer report it wrote."""
        if self.process is None:
            return
        end(self.process)
        self._stderr.close()
        if taskbar.in_use() and self.window is not None:
            # X reuses window ids: the task bar must see this window go before
            # the next run's window can take its id.
            wait_for(lambda: taskbar.taskbar_window(self.window) is None, 10, "the task bar to drop the window")
        output = self.output()
        if any(marker in output for marker in SANITIZER_MARKERS):
            raise AssertionError(f"the program reported a fault:\n{output}")
