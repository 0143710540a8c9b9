"""A private desktop for end-to-end tests, and the program running on it.

Desktop starts an Xvfb server of its own, openbox on it and the accessibility
bus, all inside the private D-Bus session that run_e2e.py opens. Program
starts the window under libfaketime on that desktop and reads it back the way
a person and their tools would: window properties with xprop, geometry with
xwininfo, the labels through AT-SPI as a screen reader does. Replay asks
kelvaron-replay what the window must show for given clock readings.

Every process started here dies with the test process, and the test process
is the subreaper of everything they start, so nothing is left behind.
"""

import atexit
import contextlib
import ctypes
import datetime
import glob
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import warnings
import zoneinfo

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

# A zone with a non-zero offset, so that reading UTC instead of local time shows.
TIMEZONE = "Europe/Berlin"



def find_libfaketime():
    """libfaketime.so.1 as the Debian package installs it for this machine's
    architecture; None when the package is missing."""
    listing = subprocess.run(["dpkg", "-L", "libfaketime"], capture_output=True, text=True, check=False).stdout
    return next((line for line in listing.splitlines() if line.endswith("/faketime/libfaketime.so.1")), None)

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
OPENBOX_DEFAULT_CONFIG = "/etc/xdg/openbox/rc.xml"

# Markers of a sanitizer report on the program's standard error.
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36


def _die_with_test_process():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(argv, **kwargs):
    """Starts a child that is killed when the test process dies."""
    return subprocess.Popen(argv, preexec_fn=_die_with_test_process, **kwargs)


def run(argv, **kwargs):
    """Runs a short command and returns its standard output."""
    kwargs.setdefault("timeout", 20)
    return subprocess.run(argv, check=True, capture_output=True, text=True, **kwargs).stdout


def wait_for(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns something true, and returns that.

    Raises AssertionError naming `what` (a string, or a function of the last
    value) when `timeout` seconds pass first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            text = what(value) if callable(what) else what
            raise AssertionError(f"timed out after {timeout} s waiting for {text}")
        time.sleep(interval)


_shared = None


def shared():
    """The test process's desktop, started at the first call and stopped when the process exits.

    One per process: the accessibility library keeps its bus connection for
    the life of the process.
    """
    global _shared
    if _shared is None:
        _shared = Desktop().start()
        atexit.register(_shared.stop)
    return _shared


class Desktop:
    """Xvfb, openbox and the AT-SPI bus on a display of their own."""

    _started = False

    def __init__(self):
        self.display = None
        self.directory = None
        self.runtime_directory = None
        self._children = []

    def start(self):
        if os.environ.get("KELVARON_E2E_PRIVATE_BUS") != "1":
            raise RuntimeError("start the tests through run_e2e.py: it gives them a private D-Bus session")
        if Desktop._started:
            raise RuntimeError("one desktop per test process")
        Desktop._started = True
        become_subreaper()
        self.directory = tempfile.mkdtemp(prefix="kelvaron-e2e-")
        self.runtime_directory = os.path.join(self.directory, "runtime")
        os.mkdir(self.runtime_directory, 0o700)
        # The accessibility bus and Qt keep their sockets here, not in the home folder.
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_directory
        try:
            self._start_x_server()
            self._start_window_manager()
            self._start_accessibility_bus()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        for child in reversed(self._children):
            _end(child)
        self._children.clear()
        end_orphans()
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)

    def _log(self, name):
        return open(os.path.join(self.directory, name), "wb")

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        try:
            with self._log("xvfb.log") as log:
                self._children.append(
                    spawn(
                        ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                         f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-dpi", "96", "-nolisten", "tcp"],
                        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log))
            os.close(write_end)
            write_end = None
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it named its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        # Everything from here on, this process included (xdotool, libwnck,
        # AT-SPI), talks to this display only.
        os.environ["DISPLAY"] = self.display

    def _start_window_manager(self):
        # openbox's own placement centres a new window on an empty desktop;
        # switched off, a window is centred only if the program centres it.
        with open(OPENBOX_DEFAULT_CONFIG, encoding="utf-8") as source:
            config = source.read()
        if "<center>yes</center>" not in config:
            raise RuntimeError(f"{OPENBOX_DEFAULT_CONFIG} has no <center>yes</center> to switch off")
        config_path = os.path.join(self.directory, "openbox-rc.xml")
        with open(config_path, "w", encoding="utf-8") as target:
            target.write(config.replace("<center>yes</center>", "<center>no</center>", 1))
        with self._log("openbox.log") as log:
            self._children.append(spawn(["openbox", "--sm-disable", "--config-file", config_path],
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        wait_for(self._window_manager_ready, 20, "openbox to set _NET_SUPPORTING_WM_CHECK")

    def _window_manager_ready(self):
        check = root_property("_NET_SUPPORTING_WM_CHECK")
        return check is not None and "window id #" in check

    def _start_accessibility_bus(self):
        with self._log("at-spi.log") as log:
            self._children.append(spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        wait_for(lambda: root_property("AT_SPI_BUS"), 20, "the AT-SPI bus address on the root window")


def _end(process, grace=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _children_of_this_process():
    me = os.getpid()
    children = []
    for stat_path in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat_path) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me:
            children.append(int(stat_path.split("/")[2]))
    return children


def become_subreaper():
    """Makes this process the new parent of every orphan among its descendants."""
    _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1)


def end_orphans(timeout=10):
    """Ends and reaps whatever the desktop's processes left to this subreaper.

    An orphan's own children come to this process when it ends, so this goes
    on until none is left: terminated first, killed when that does not help.
    """
    deadline = time.monotonic() + timeout
    terminated = {}
    while time.monotonic() < deadline:
        pids = _children_of_this_process()
        if not pids:
            return
        for pid in pids:
            with contextlib.suppress(ChildProcessError):
                if os.waitpid(pid, os.WNOHANG)[0]:
                    continue
            first = terminated.setdefault(pid, time.monotonic())
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGTERM if time.monotonic() - first < 2 else signal.SIGKILL)
        time.sleep(0.02)


def root_property(name):
    """The root window's property `name` as xprop prints it, or None when unset."""
    text = run(["xprop", "-root", name])
    return None if "not found" in text or "no such atom" in text else text


# ---------------------------------------------------------------------------
# Window properties and geometry, read the way a window manager's tools do.


def window_property(window, name, xprop_format=None):
    """The value of `name` on `window` as xprop prints it ('"Kelvaron"', '1, 1, 20, 1'), or None;
    `xprop_format` is xprop's for the property ("32c": 32-bit numbers) where it does not know it."""
    text = run(["xprop", "-id", str(window)] + (["-f", name, xprop_format] if xprop_format else []) + [name], env=_utf8_env())
    match = re.match(r"^[^=:]*(?:=|:)\s?(.*)$", text.rstrip("\n"), re.S)
    if "not found" in text or "no such atom" in text or not match:
        return None
    return match.group(1)


def window_text_property(window, name):
    """A text property (_NET_WM_NAME, _NET_WM_ICON_NAME) as a Python string, or None."""
    value = window_property(window, name)
    if value is None:
        return None
    return _unquote(value)


def _unquote(value):
    if not (value.startswith('"') and value.endswith('"')):
        raise AssertionError(f"not a quoted xprop string: {value!r}")
    return re.sub(r'\\(.)', r'\1', value[1:-1])


def _utf8_env():
    env = dict(os.environ)
    env["LC_ALL"] = "C.UTF-8"
    return env


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (other.x, other.y, other.width, other.height)

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


def client_rect(window):
    """The client area of `window` in root coordinates, from xwininfo."""
    text = run(["xwininfo", "-id", str(window)])

    def field(label):
        return int(re.search(rf"^\s*{label}:\s*(-?\d+)", text, re.M).group(1))

    return Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame, or None before it framed the window."""
    value = window_property(window, "_NET_FRAME_EXTENTS")
    return tuple(int(part) for part in value.split(",")) if value else None


def frame_rect(window):
    """The window's frame (decorations included) in root coordinates."""
    left, right, top, bottom = frame_extents(window)
    client = client_rect(window)
    return Rect(client.x - left, client.y - top, client.width + left + right, client.height + top + bottom)


def settled_frame(window, timeout=10):
    """The frame once it has kept its place and size over three readings 0.1 s apart."""
    readings = []

    def settled():
        readings.append(frame_rect(window))
        return readings[-1] if len(readings) >= 3 and readings[-3] == readings[-2] == readings[-1] else None

    return wait_for(settled, timeout, lambda _: f"the frame to settle; last {readings[-3:]}", interval=0.1)


def centred_frame(window, tolerance=0, timeout=10):
    """The window's frame once it sits at the centre of the screen, as the integer halves of the room left over
    (within `tolerance` pixels either way); the program centres it once the window manager has framed it."""
    frames = []

    def centred():
        frames.append(frame_rect(window))
        frame = frames[-1]
        centre = ((SCREEN_WIDTH - frame.width) // 2, (SCREEN_HEIGHT - frame.height) // 2)
        return frame if max(abs(frame.x - centre[0]), abs(frame.y - centre[1])) <= tolerance else None

    return wait_for(centred, timeout,
                    lambda _: f"the frame centred on the {SCREEN_WIDTH}x{SCREEN_HEIGHT} screen; last {frames[-1]}")


def drag(from_x, from_y, to_x, to_y, steps=10):
    """Presses the left button at one point, moves to another in steps and releases it there.

    openbox starts a resize on the first motion past its drag threshold and
    follows the motion after that, so a single jump would not do.
    """
    xdotool("mousemove", from_x, from_y)
    xdotool("mousedown", 1)
    try:
        for step in range(1, steps + 1):
            xdotool("mousemove", from_x + (to_x - from_x) * step // steps, from_y + (to_y - from_y) * step // steps)
            time.sleep(0.02)
    finally:
        xdotool("mouseup", 1)


def close_button_centre(window):
    """The centre of the close button in openbox's title bar, in root coordinates.

    The buttons are small square windows of the frame; with openbox's title
    layout ending in the close button, it is the rightmost of them.
    """
    frame = frame_rect(window)
    top = frame_extents(window)[2]
    tree = run(["xwininfo", "-tree", "-id", str(_frame_window(window))])
    buttons = []
    for match in re.finditer(r"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", tree):
        width, height, x, y = (int(group) for group in match.groups())
        in_title_bar = frame.y <= y and y + height <= frame.y + top
        if width == height and 8 <= width < top and in_title_bar and x > frame.x + frame.width // 2:
            buttons.append((x + width // 2, y + height // 2))
    if not buttons:
        raise AssertionError(f"no title bar buttons in the frame:\n{tree}")
    return max(buttons)


def _frame_window(window):
    """openbox's frame window around a client: the child of the root it hangs under."""
    while True:
        text = run(["xwininfo", "-children", "-id", str(window)])
        parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", text).group(1), 16)
        root = int(re.search(r"Root window id: (0x[0-9a-f]+)", text).group(1), 16)
        if parent == root:
            return window
        window = parent


def active_window():
    value = root_property("_NET_ACTIVE_WINDOW")
    match = value and re.search(r"window id # (0x[0-9a-f]+)", value)
    return int(match.group(1), 16) if match else None


def xdotool(*args):
    return run(["xdotool", *[str(arg) for arg in args]])


class PropertySpy:
    """Follows properties of one window with `xprop -spy`.

    changes is a list of (time.monotonic(), name, value), the value as in
    window_property, in the order the X server made the changes (one
    connection gets its events in order); the first entries are the values
    when spying began. Tests judge by that order, not by the times.
    """

    def __init__(self, window, *names):
        self.changes = []
        self._lock = threading.Lock()
        self._process = spawn(["xprop", "-spy", "-id", str(window), *names], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=_utf8_env(), text=True,
                              bufsize=1)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        wait_for(lambda: len(self.snapshot()) >= len(names), 20, "xprop -spy to report the initial values")

    def _read(self):
        pending = None  # (time, name, lines) of a value spread over several lines
        for line in self._process.stdout:
            now = time.monotonic()
            if line.startswith(("\t", " ")) and pending:
                pending[2].append(line.strip())
                self._record(pending)
                continue
            match = re.match(r"^([A-Z_a-z0-9]+)(?:\([^)]*\))?(?:\s*=\s*|:\s*)(.*)$", line.rstrip("\n"))
            if match:
                pending = (now, match.group(1), [match.group(2)] if match.group(2) else [])
                self._record(pending)

    def _record(self, entry):
        when, name, parts = entry
        value = " ".join(part for part in parts if part)
        with self._lock:
            if self.changes and self.changes[-1][0] == when and self.changes[-1][1] == name:
                self.changes[-1] = (when, name, value)
            else:
                self.changes.append((when, name, value))

    def snapshot(self):
        with self._lock:
            return list(self.changes)

    def mark(self):
        """The place in the reports from which on later ones count; reports keep the X server's order."""
        return len(self.snapshot())

    def first(self, name, matches, since=0):
        """The place of the first report of `name` from the place `since` on whose value `matches`, or None."""
        for place, (_, entry_name, value) in enumerate(self.snapshot()[since:], since):
            if entry_name == name and matches(value):
                return place
        return None

    def wait_for_first(self, name, matches, since, what, timeout=10):
        """Waits for a report that first() finds and returns its place."""
        places = []

        def reported():
            place = self.first(name, matches, since)
            places.append(place)
            return place is not None

        wait_for(reported, timeout, lambda _: f"{what}; reports {self.reported_since(since)}")
        return places[-1]

    def reported_since(self, since):
        """The (name, value) reports from the place `since` on, for messages."""
        return [(name, value) for _, name, value in self.snapshot()[since:]]

    def reports(self, name, since=0):
        """The values of `name` reported from the place `since` on."""
        return [value for _, entry_name, value in self.snapshot()[since:] if entry_name == name]

    def stop(self):
        _end(self._process)
        self._reader.join(5)
        self._process.stdout.close()


# ---------------------------------------------------------------------------
# The task bar's view, through libwnck.

_wnck_screen = None


def _taskbar():
    global _wnck_screen
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)
        import gi

        gi.require_version("Gtk", "3.0")
        gi.require_version("Wnck", "3.0")
        from gi.repository import Gtk, Wnck
    if _wnck_screen is None:
        Gtk.init([])  # opens DISPLAY, the desktop's
        _wnck_screen = Wnck.Screen.get_default()
    # libwnck learns of property changes from X events; let it read them.
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)
    _wnck_screen.force_update()
    return _wnck_screen


def taskbar_window(window):
    """libwnck's window for the X window `window`, or None while it lists none."""
    for candidate in _taskbar().get_windows():
        if candidate.get_xid() == window:
            return candidate
    return None


def taskbar_icon_name(window):
    """The icon name a task bar shows for `window`, or None."""
    candidate = taskbar_window(window)
    return candidate.get_icon_name() if candidate else None


def screen_pixels(rect):
    """The pixels of the screen's `rect` as the X server has them now, as bytes; read in this process (GDK),
    quickly enough to tell one tick's repaint from the next."""
    _taskbar()  # GDK opened on the desktop's display
    from gi.repository import Gdk

    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), rect.x, rect.y, rect.width, rect.height)
    return bytes(picture.get_pixels())


# ---------------------------------------------------------------------------
# The accessibility tree, read as a screen reader reads it.


# libatspi waits 0.8 s for an application's answer (15 s while the
# application is new to it), and then answers some calls with nothing rather
# than an error: no child, an empty name. A label would go missing from a
# reading whenever a loaded machine keeps the program from answering for that
# long, so the program is given as long as the tests wait for anything.
ACCESSIBILITY_ANSWER_TIMEOUT_MS = 20_000

_atspi = None


def atspi():
    """The AT-SPI client library; loaded only once the desktop's bus exists."""
    global _atspi
    if _atspi is None:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)  # gi's importer predates exec_module
            import gi

            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
        Atspi.set_timeout(ACCESSIBILITY_ANSWER_TIMEOUT_MS, ACCESSIBILITY_ANSWER_TIMEOUT_MS)
        _atspi = Atspi
    return _atspi


def accessible_application(pid):
    Atspi = atspi()
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_process_id() == pid:
            application.set_cache_mask(Atspi.Cache.NONE)
            return application
    return None


class UnreadableTree(Exception):
    """An accessible named a child that could not be had."""


def accessible_children(accessible):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None:
            raise UnreadableTree(f"no child {index} of the {accessible.get_role_name()} {accessible.get_name()!r}")
        yield child


def accessible_descendants(accessible):
    for child in accessible_children(accessible):
        yield child
        yield from accessible_descendants(child)


# The window's lines, top to bottom: which text each shows (the heading, or a
# text of kelvaron-replay's answer) and where its label sits in the client area.
LINES = (
    ("heading", 24, 16),
    ("yearstext", 24, 48),
    ("weekstext", 24, 88),
    ("greetingtext", 48, 120),
    ("clocktext", 24, 160),
)
HEADING = "Wie alt ist Mirtu jetzt eigentlich schon?"


class Label:
    """A label as a screen reader reports it; `x`, `y` relative to the window's client area."""

    def __init__(self, text, x, y, width, height, showing, accessible=None):
        self.text, self.x, self.y, self.width, self.height, self.showing = text, x, y, width, height, showing
        self.accessible = accessible

    def current_text(self):
        """The label's text now, read afresh."""
        return self.accessible.get_name()

    def __repr__(self):
        hidden = "" if self.showing else " hidden"
        return f"Label({self.text!r} at {self.x},{self.y} {self.width}x{self.height}{hidden})"


# ---------------------------------------------------------------------------
# Clock readings and kelvaron-replay.


def local_reading(epoch_seconds):
    """The local clock reading of an instant, as kelvaron-replay takes it."""
    moment = datetime.datetime.fromtimestamp(epoch_seconds, zoneinfo.ZoneInfo(TIMEZONE))
    return moment.strftime("%Y-%m-%d %H:%M:%S.") + f"{moment.microsecond // 1000:03d}"


def epoch_of(reading):
    """The instant of a local reading 'YYYY-MM-DD HH:MM:SS'."""
    moment = datetime.datetime.strptime(reading, "%Y-%m-%d %H:%M:%S")
    return moment.replace(tzinfo=zoneinfo.ZoneInfo(TIMEZONE)).timestamp()


class Replay:
    """kelvaron-replay: what the window shows at each reading of one run of the program."""

    def __init__(self, binary):
        self.binary = binary

    def answers(self, readings):
        """The answers for `readings` (ascending), ticked as one run of the program from its start."""
        lines = "fresh\n" + "".join(reading + "\n" for reading in readings)
        result = subprocess.run([self.binary], input=lines, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"kelvaron-replay failed ({result.returncode}): {result.stderr}")
        answers = [json.loads(line) for line in result.stdout.splitlines()]
        if len(answers) != len(readings):
            raise AssertionError(f"kelvaron-replay answered {len(answers)} of {len(readings)} readings")
        for answer in answers:
            if "error" in answer:
                raise AssertionError(f"kelvaron-replay could not reckon {answer}")
        return answers

    def answers_by_second(self, start, seconds):
        """For each whole second (epoch) in `seconds`: the answers for readings within it.

        A tick lands somewhere within its second, so each second is read at
        its start, just after it, in its middle and at its end; all are
        ticked as one run of the program whose first tick is at `start`.
        """
        readings = {start}
        for second in seconds:
            readings.update(second + offset for offset in (0.0, 0.001, 0.5, 0.999))
        ordered = sorted(reading for reading in readings if reading >= start)
        answers = self.answers([local_reading(reading) for reading in ordered])
        result = {second: [] for second in seconds}
        for reading, answer in zip(ordered, answers):
            second = math.floor(reading)
            if second in result:
                result[second].append(answer)
        return result


class Timeline:
    """What one run of the program shows, second by second (faked epoch), from its start on."""

    def __init__(self, replay, start_epoch, seconds):
        first = math.floor(start_epoch)
        self.first, self.last = first - 1, first + seconds
        self.answers = replay.answers_by_second(start_epoch, range(self.first, self.last + 1))

    def texts(self, key, second):
        """The texts `key` of kelvaron-replay's answers that a tick within `second` may show."""
        return {answer[key] for answer in self.answers.get(second, ())}

    def seconds_of(self, key, text):
        """The seconds within which a tick shows `text` as `key`."""
        return {second for second, answers in self.answers.items() if any(answer[key] == text for answer in answers)}

    def order(self, key):
        """Each text `key` takes, by its place in the order they follow one another."""
        order = {}
        for second in sorted(self.answers):
            for answer in self.answers[second]:
                order.setdefault(answer[key], len(order))
        return order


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


# ---------------------------------------------------------------------------
# The program under test.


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

    def start(self):
        # Whole seconds: the faked seconds turn with the real ones.
        self.offset = math.ceil(self.start_epoch - time.time())
        self.stderr_path = os.path.join(self.desktop.directory, f"kelvaron-{time.monotonic_ns()}.log")
        self._stderr = open(self.stderr_path, "wb")
        environment = self.environment()
        self.process = spawn(self.command(), env=environment, stdin=subprocess.DEVNULL,
                             stdout=self._stderr, stderr=self._stderr)
        return self

    def wait_for_window(self, timeout=30):
        """Waits until the program's window is mapped, framed and its labels readable; returns its id."""

        def find():
            self.check_running()
            windows = self.visible_windows()
            if len(windows) == 1 and frame_extents(windows[0]) is not None:
                return windows[0]
            return None

        self.window = wait_for(find, timeout, "the program's window to be mapped and framed")
        wait_for(lambda: self.check_running() or self.labels(), timeout, "the labels on the accessibility bus")
        return self.window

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
                        if accessible.get_role() != Atspi.Role.LABEL:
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
        """The labels of LINES by their text key: the label at each place, its text "" while hidden.

        A reading without exactly one label at each place is read again, so a
        label misplaced for good fails after `timeout` seconds, while a single
        odd reading is only noted on standard error, where it stays on record.
        """
        mismatches = []

        def attempt():
            labels = self.labels()
            lines = {}
            for key, x, y in LINES:
                found = [label for label in labels if (label.x, label.y) == (x, y)]
                if len(found) != 1:
                    mismatches.append(f"not one label at {x},{y} for the {key}: {labels}")
                    return None
                lines[key] = found[0]
            return lines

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
        _end(self.process)
        self._stderr.close()
        if _wnck_screen is not None and self.window is not None:
            # X reuses window ids: the task bar must see this window go before
            # the next run's window can take its id.
            wait_for(lambda: taskbar_window(self.window) is None, 10, "the task bar to drop the window")
        output = self.output()
        if any(marker in output for marker in SANITIZER_MARKERS):
            raise AssertionError(f"the program reported a fault:\n{output}")


# ---------------------------------------------------------------------------
# Pictures.


def screenshot(rect, path):
    """Writes the screen's `rect` to `path` (PNG)."""
    run(["import", "-window", "root", "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage", path])


def pixels(path, rect):
    """The RGB triples of `rect` (in the image's coordinates) of the image at `path`, row by row."""
    data = subprocess.run(["convert", path, "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage",
                           "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=20).stdout
    return [tuple(data[index:index + 3]) for index in range(0, len(data), 3)]


# ---------------------------------------------------------------------------
# The base of the test cases.


class DesktopTestCase(unittest.TestCase):
    """Runs the program on the process's desktop; each run ends with its test."""

    @classmethod
    def setUpClass(cls):
        for name in ("KELVARON_BIN", "KELVARON_REPLAY_BIN"):
            if name not in os.environ:
                raise RuntimeError(f"{name} is not set: start the tests through run_e2e.py")
        cls.desktop = shared()
        cls.binary = os.environ["KELVARON_BIN"]
        cls.replay = Replay(os.environ["KELVARON_REPLAY_BIN"])

    @contextlib.contextmanager
    def running(self, start_at, environment=None, program_class=Program):
        """Runs the program with its clock at the local reading `start_at`, once its window is up;
        `environment` adds to or overrides the program's environment (None removes a variable)."""
        program = program_class(self.desktop, self.binary, start_at, environment).start()
        try:
            program.wait_for_window()
            yield program
        except BaseException as error:
            try:
                program.stop()
            except AssertionError as fault:
                if program.output() not in str(error):
                    error.add_note(str(fault))
            raise
        program.stop()

    def launch(self, start_at):
        """Like running(), for the rest of the test."""
        return self.enterContext(self.running(start_at))

    def timeline(self, program, seconds=300):
        """What `program` shows over its first `seconds`, from kelvaron-replay."""
        return Timeline(self.replay, program.start_epoch, seconds)

    def clock(self, program, seconds=300):
        """The clock line of `program`, with the texts of its first `seconds` to tell its seconds by."""
        return program.clock(self.timeline(program, seconds))

    def open_other_window(self, x, y):
        """Opens an ordinary, resizable window of another program at (x, y); returns its id."""
        process = spawn(["xmessage", "-geometry", f"300x100+{x}+{y}", "another window"],
                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(_end, process)

        def find():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^xmessage$"],
                                   capture_output=True, text=True, timeout=20).stdout.split()
            return int(found[0]) if found and frame_extents(int(found[0])) else None

        return wait_for(find, 20, "xmessage's window")
