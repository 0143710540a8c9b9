"""A private desktop with Wine for end-to-end tests of kelvaron.exe.

WineDesktop starts an Xvfb server of its own with openbox on it (as the Linux
end-to-end tests do, with the helpers of ../common). Driver runs
kelvaron-driver.exe under Wine on that desktop: it starts kelvaron.exe and
reads and works its windows through the Win32 API, one command at a time.
The program's clock is set with libfaketime, preloaded into every Wine
process the driver starts; the offset comes from a file that the test
rewrites before each start, since Wine gives a new process the Unix
environment of its parent, not the one passed to CreateProcess.

Every process started here dies with the test process; the Wine server of
the prefix is ended with it.
"""

import contextlib
import json
import math
import os
import queue
import re
import shutil
import subprocess
import threading
import time
import unittest

from common.processes import end, find_libfaketime, spawn, wait_for
from common.readings import TIMEZONE, Replay, Timeline, epoch_of, local_reading
from common.window_layout import ANSWER_KEYS, CONTROLS
from common.x_desktop import XDesktop
from common.x_windows import root_property, window_property, window_text_property

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run")

SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_RESTORE = 0xF020, 0xF030, 0xF060, 0xF120


def libfaketime():
    """The path of libfaketime for this machine's own architecture."""
    found = find_libfaketime()
    if found is None:
        raise RuntimeError("libfaketime is missing: install the package libfaketime")
    return found


def wine_environment(prefix):
    """The environment of every Wine process of the tests: this one's without clock fakes or Wine settings."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("FAKETIME", "LD_PRELOAD", "WINE", "KELVARON_WINEPREFIX"))}
    env.update({"KELVARON_WINEPREFIX": prefix, "WINEPREFIX": prefix, "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d", "TZ": TIMEZONE})
    return env


def make_prefix(prefix):
    """Makes a fresh Wine prefix at `prefix`, the old one ended and removed first."""
    env = wine_environment(prefix)
    env.pop("DISPLAY", None)
    if os.path.isdir(prefix):
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
        shutil.rmtree(prefix)
    # wine-run makes the prefix at its first use (and keeps Wine from renewing it under a faked clock).
    subprocess.run([WINE_RUN, "wineboot"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    subprocess.run(["wineserver", "-w"], env=env, check=True)


def set_logpixels(prefix, dpi):
    """Sets the resolution that Wine scales to (HKCU\\Control Panel\\Desktop\\LogPixels) in the
    registry file of `prefix`; its Wine server must not run, it would overwrite the file."""
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="utf-8") as registry:
        lines = registry.read().split("\n")
    start = next(index for index, line in enumerate(lines) if line.startswith("[Control Panel\\\\Desktop]"))
    end = next(index for index in range(start + 1, len(lines)) if not lines[index])
    entry = f'"LogPixels"=dword:{dpi:08x}'
    found = [index for index in range(start, end) if lines[index].startswith('"LogPixels"=')]
    if found:
        lines[found[0]] = entry
    else:
        lines.insert(end, entry)
    with open(path, "w", encoding="utf-8") as registry:
        registry.write("\n".join(lines))


def windows_path(path):
    """`path` as a Wine program sees it: on the drive Z:, which is the Unix root in every prefix."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineDesktop(XDesktop):
    """Xvfb and openbox on a display of their own; no accessibility bus, Wine has none.

    Without a window manager (`window_manager` false) no one but Wine and the
    program changes a window's state: what the program asked for stays.
    """

    def __init__(self, window_manager=True):
        super().__init__()
        self.window_manager = window_manager

    def _start_servers(self):
        self._start_x_server()
        if self.window_manager:
            self._start_window_manager()


class DriverError(AssertionError):
    pass


class Driver:
    """kelvaron-driver.exe under Wine: one command a line in, one JSON object a line out."""

    def __init__(self, desktop, executable, prefix, dpi, wine_debug="-all"):
        """`wine_debug` is WINEDEBUG for the driver and the programs it starts: their Wine's messages
        come to the driver's log."""
        self.prefix = prefix
        self.environment = wine_environment(prefix)
        self.environment["DISPLAY"] = desktop.display
        self.environment["WINEDEBUG"] = wine_debug
        self.faketime_file = os.path.join(desktop.directory, "faketime")
        self.set_clock_offset(0)
        self.log_path = desktop.log_path("driver.log")
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.environment, stderr=subprocess.DEVNULL, timeout=30)
        set_logpixels(prefix, dpi)
        # The Wine server keeps the real time: it is started before any faked process.
        subprocess.run(["wineserver", "-p"], env=self.environment, check=True)
        faked = dict(self.environment, LD_PRELOAD=libfaketime(), FAKETIME_TIMESTAMP_FILE=self.faketime_file,
                     FAKETIME_DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1",
                     # A new offset reaches running programs at their next reading of the clock.
                     FAKETIME_NO_CACHE="1")
        self.faked_environment = faked  # the driver's, and so that of every program it starts
        with open(self.log_path, "wb") as log:
            self.process = spawn([WINE_RUN, executable], env=faked, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1, encoding="utf-8")
        self._answers = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._answers.put(line)
        self._answers.put(None)

    def set_clock_offset(self, seconds):
        """Sets the clock of the programs `seconds` (whole) ahead of the real one: of those started from
        now on, and of those running from their next reading of the clock."""
        # Renamed into place: a program reading it meanwhile finds the old offset or the new, never half a file.
        with open(self.faketime_file + ".new", "w") as offset_file:
            offset_file.write(f"{seconds:+d}\n")
        os.replace(self.faketime_file + ".new", self.faketime_file)

    def __call__(self, command, timeout=60):
        """Runs `command` and returns its answer; raises DriverError on an error answer."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        try:
            line = self._answers.get(timeout=timeout)
        except queue.Empty:
            raise DriverError(f"the driver did not answer {command!r} within {timeout} s") from None
        if line is None:
            raise DriverError(f"the driver ended at {command!r}:\n{self.log()}")
        answer = json.loads(line)
        if "error" in answer:
            raise DriverError(f"{command}: {answer['error']}")
        return answer

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                end(self.process)
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.environment, stderr=subprocess.DEVNULL, timeout=30)


class Window:
    """One window as the driver described it."""

    def __init__(self, fields):
        self.__dict__.update(fields)
        self.children = [Window(child) for child in fields.get("children", ())]

    def __repr__(self):
        return f"Window({self.__dict__})"


class Program:
    """One run of kelvaron.exe, its clock set to a local reading and running on from there.

    The clock runs a whole number of seconds ahead or behind the real one, so
    the program's seconds turn with this process's: faked(time.time()).
    """

    def __init__(self, driver, executable, start_at, show_mode=None):
        self.driver = driver
        self.start_epoch = epoch_of(start_at)
        self.offset = math.ceil(self.start_epoch - time.time())
        driver.set_clock_offset(self.offset)
        mode = "-" if show_mode is None else str(show_mode)
        self.pid = driver(f"start {mode} {windows_path(executable)}")["pid"]
        self.exit_code = None
        self._clock_line = None

    def faked(self, real_epoch=None):
        return (time.time() if real_epoch is None else real_epoch) + self.offset

    def wait_visible(self, window_class="TForm1", timeout=120):
        """Waits until a window of `window_class` is visible; returns the milliseconds since the start.

        Fails at once when the program ends. A start under Wine spends most of
        its time in Wine's own processes, not in the program's, so its
        progress cannot be read off the program: the bound is a generous one,
        which only a program that never shows the window reaches.
        """
        milliseconds = self.driver(f"wait-visible {window_class} {timeout * 1000}", timeout + 10)["ms"]
        self.clock_line()  # found while the program surely runs: the wait for its end reads it
        return milliseconds

    # Ticks a change the program makes at its next tick may take to show:
    # the tick under way, the next one, and one for a change that lands just
    # after a tick.
    NEXT_TICK = 3

    # Seconds the clock line may stand still before a wait counted in ticks
    # gives up: the program has stopped ticking.
    STANDSTILL_SECONDS = 60

    def within_ticks(self, condition, what, ticks=NEXT_TICK, interval=0.05):
        """Polls `condition` until it returns something true, and returns that.

        The deadline is counted in the program's own ticks, read off its clock
        line: a loaded machine delays them together with what the test waits
        for. Fails naming `what` (a string, or a function of the last value)
        once the clock line has changed `ticks` times while `condition` was
        false, or has stood still for STANDSTILL_SECONDS.
        """
        clock_line = self.clock_line()
        changes = [self.text(clock_line)]
        standing_since = [time.monotonic()]

        def describe(value):
            return what(value) if callable(what) else what

        def check():
            # The clock line first: a false condition read after it counts against that tick.
            shown = self.text(clock_line)
            value = condition()
            if shown != changes[-1]:
                changes.append(shown)
                standing_since[0] = time.monotonic()
            if value:
                return value
            if len(changes) > ticks:
                raise AssertionError(f"{ticks} ticks went by ({changes[0]!r} to {changes[-1]!r}) "
                                     f"without {describe(value)}")
            if time.monotonic() - standing_since[0] > self.STANDSTILL_SECONDS:
                raise AssertionError(f"the clock line stood still at {changes[-1]!r} for {self.STANDSTILL_SECONDS} s "
                                     f"without {describe(value)}")
            return None

        return wait_for(check, math.inf, describe, interval=interval)

    def clock_line(self):
        """The clock line's control (Label2): the lowest of the main window's, at any scale."""
        if self._clock_line is None:
            self._clock_line = max(self.main().children, key=lambda control: control.client[1]).hwnd
        return self._clock_line

    def settled(self, hwnd, state, what, readings=3, interval=0.1):
        """The window `hwnd` once `state(window)` (something comparable: the fields a check reads)
        has come out the same `readings` times in a row, `interval` seconds apart; returns the window."""
        seen = []

        def same():
            window = self.window(hwnd)
            seen.append((state(window), window))
            last = [reading for reading, _ in seen[-readings:]]
            return window if len(last) == readings and all(reading == last[0] for reading in last) else None

        return self.within_ticks(same, lambda _: f"{what} to settle; last {[reading for reading, _ in seen[-3:]]}",
                                 interval=interval)

    def windows_list(self):
        """The program's top-level windows."""
        return [Window(fields) for fields in self.driver("windows")["windows"]]

    def windows(self):
        """The program's top-level windows by class name (the first of each class)."""
        found = {}
        for fields in self.driver("windows")["windows"]:
            window = Window(fields)
            found.setdefault(window.__dict__["class"], window)
        return found

    def application(self):
        return self.windows()["TApplication"]

    def main(self):
        return self.windows()["TForm1"]

    def window(self, hwnd):
        return Window(self.driver(f"window {hwnd}"))

    def text(self, hwnd):
        return self.driver(f"text {hwnd}")["text"]

    def controls(self, main, scale=1.0):
        """The controls of `main` by name, found at their places in the client area (`scale` times the 96-dpi ones)."""
        found = {}
        for name, x, y, _ in CONTROLS:
            place = (math.floor(x * scale + 0.5), math.floor(y * scale + 0.5))
            at = [child for child in main.children
                  if (child.client[0] - main.client[0], child.client[1] - main.client[1]) == place]
            if len(at) != 1:
                places = [(child.text, child.client[0] - main.client[0], child.client[1] - main.client[1])
                          for child in main.children]
                raise AssertionError(f"not one control at {place} for {name}: {places}")
            found[name] = at[0]
        return found

    def read_texts(self):
        """The five texts and the application title at one moment, with the real times before and after.

        Reads twice in a row and again until both agree, so that no tick falls in between.
        """

        def texts():
            windows = self.windows()
            shown = {name: control.text for name, control in self.controls(windows["TForm1"]).items()}
            shown["title"] = windows["TApplication"].text
            return shown

        def attempt():
            before = time.time()
            first, second = texts(), texts()
            return (before, first, time.time()) if first == second else None

        return wait_for(attempt, 10, "two equal readings of the texts in a row")

    def syscommand(self, hwnd, command):
        self.driver(f"syscommand {hwnd} {command:#x}")

    def close(self, hwnd):
        self.driver(f"close {hwnd}")

    def wait_exit(self):
        """Waits for the program's end and returns its exit code; fails once the program has ticked
        on as if nothing had happened (NEXT_TICK times), or stopped ticking without ending."""

        def ended():
            try:
                return self.driver("wait-exit 100")
            except DriverError as error:
                if "still runs" in str(error):
                    return None
                raise

        self.exit_code = self.within_ticks(ended, "the program to end")["exit"]
        return self.exit_code

    def stop(self):
        if self.exit_code is None:
            try:
                self.driver("kill")
            except DriverError:
                pass  # ended already


class WineTestCase(unittest.TestCase):
    """Runs kelvaron.exe under Wine on the module's desktop, with one driver for the module."""

    dpi = 96  # the screen's resolution
    window_manager = True  # openbox on the desktop
    wine_debug = "-all"  # Wine's messages in the driver's log (WINEDEBUG)

    @classmethod
    def setUpClass(cls):
        for name in ("KELVARON_EXE", "KELVARON_DRIVER_EXE", "KELVARON_WINEPREFIX"):
            if name not in os.environ:
                raise RuntimeError(f"{name} is not set: start the tests through run_windows_e2e.py")
        cls.executable = os.environ["KELVARON_EXE"]
        cls.desktop = WineDesktop(cls.window_manager).start()
        cls.addClassCleanup(cls.desktop.stop)
        cls.driver = Driver(cls.desktop, os.environ["KELVARON_DRIVER_EXE"], os.environ["KELVARON_WINEPREFIX"],
                            cls.dpi, cls.wine_debug)
        cls.addClassCleanup(cls.driver.stop)
        replay = os.environ.get("KELVARON_REPLAY_BIN", "")
        cls.replay = Replay(replay) if os.access(replay, os.X_OK) else None

    @contextlib.contextmanager
    def started(self, start_at, show_mode=None, window_class="TForm1"):
        """Starts the program with its clock at the local reading `start_at` and waits until
        `window_class` is visible; the program is killed on leaving unless it ended."""
        program = Program(self.driver, self.executable, start_at, show_mode)
        try:
            program.start_ms = program.wait_visible(window_class)
            yield program
        finally:
            program.stop()

    def launch(self, start_at, show_mode=None, window_class="TForm1"):
        """Like started(), for the rest of the test."""
        return self.enterContext(self.started(start_at, show_mode, window_class))

    def timeline(self, program, seconds=120):
        """What `program` shows over its first `seconds`, from the Linux kelvaron-replay; skips without it."""
        if self.replay is None:
            self.skipTest(f"no Linux kelvaron-replay at {os.environ.get('KELVARON_REPLAY_BIN')!r}: "
                          "build it (build-test) or set KELVARON_LINUX_REPLAY to compare the texts")
        return Timeline(self.replay, program.start_epoch, seconds)

    def assert_texts_of_one_tick(self, program, timeline, before, shown, after):
        """Checks that `shown` are the texts of a tick between the last second before `before` and `after`."""
        seconds = range(math.floor(program.faked(before)) - 1, math.floor(program.faked(after)) + 1)
        candidates = [answer for second in seconds for answer in timeline.answers.get(second, ())]
        wanted = ANSWER_KEYS
        for answer in candidates:
            if all(shown[name] == answer[key] for name, key in wanted.items()):
                return answer
        readings = ", ".join(local_reading(second) for second in (seconds[0], seconds[-1]))
        self.fail(f"the labels {shown} are no tick's between {readings}; "
                  f"kelvaron-replay: {[{key: answer[key] for key in wanted.values()} for answer in candidates[:2]]}")


def x11_name(window):
    """_NET_WM_NAME of Wine's X11 window `window`, or None."""
    return window_text_property(window, "_NET_WM_NAME") if window else None


def root_property_windows(name):
    """The windows listed in the root window's property `name` (_NET_CLIENT_LIST)."""
    value = root_property(name) or ""
    return [int(window, 16) for window in re.findall(r"0x[0-9a-f]+", value)]


def net_wm_state(window):
    value = window_property(window, "_NET_WM_STATE")
    return set(part.strip() for part in value.split(",")) if value else set()
