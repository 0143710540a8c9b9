"""X windows read the way a window manager's tools read them (xprop, xwininfo),
worked with xdotool, and followed with xprop -spy: the program's own window on
Linux, and the X11 windows Wine makes for kelvaron.exe's.
"""

import os
import re
import subprocess
import threading
import time

from common.processes import end, run, spawn, wait_for

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024


def root_property(name):
    """The root window's property `name` as xprop prints it, or None when unset."""
    text = run(["xprop", "-root", name])
    return None if "not found" in text or "no such atom" in text else text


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
        end(self._process)
        self._reader.join(5)
        self._process.stdout.close()
