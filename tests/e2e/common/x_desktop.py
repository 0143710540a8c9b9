"""A private X desktop: an Xvfb server of its own with openbox on it.

Both suites run their program on one; the Linux one adds the accessibility
bus (x11/desktop.py), the Windows one runs Wine on it (windows/wine_desktop.py).
"""

import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time

from common.processes import become_subreaper, end, end_orphans, log_path, run, spawn, wait_for
from common.x_windows import SCREEN_HEIGHT, SCREEN_WIDTH, frame_extents, root_property

# How long openbox may take to start: seconds where fontconfig's caches are
# cold, as on a fresh machine, and it reads every font before its theme loads.
WINDOW_MANAGER_START_SECONDS = 120

OPENBOX_DEFAULT_CONFIG = "/etc/xdg/openbox/rc.xml"


class XDesktop:
    """Xvfb and openbox on a display of their own; its servers' logs go to the run's log folder."""

    _started = itertools.count(1)

    def __init__(self):
        self.display = None
        self.directory = None
        self._children = []
        # The logs of a process's first desktop have plain names, those of any later one a prefix.
        number = next(XDesktop._started)
        self._log_prefix = "" if number == 1 else f"desktop-{number}-"

    # On a machine shared with other X servers, openbox now and then cannot
    # open the display that Xvfb has just named; a second desktop is tried
    # then, and the first one's state left on standard error.
    ATTEMPTS = 2

    def start(self):
        become_subreaper()
        for attempt in range(1, self.ATTEMPTS + 1):
            self.directory = tempfile.mkdtemp(prefix="kelvaron-e2e-")
            try:
                self._start_servers()
                return self
            except BaseException as error:
                self._report_failed_start(error)
                self.stop()
                if attempt == self.ATTEMPTS or not isinstance(error, AssertionError):
                    raise

    def _report_failed_start(self, error):
        """Called with the servers still as they were when starting them failed with `error`."""
        if not isinstance(error, AssertionError):
            return
        number = (self.display or ":?")[1:]
        server = self._children[0] if self._children else None
        print(f"note: the desktop on {self.display} did not start: Xvfb "
              f"{'runs' if server and server.poll() is None else 'ended'}, its socket "
              f"{'is there' if os.path.exists(f'/tmp/.X11-unix/X{number}') else 'is missing'}", file=sys.stderr)
        for log in ("xvfb.log", "openbox.log"):
            if os.path.exists(self.log_path(log)):
                with open(self.log_path(log), errors="replace") as text:
                    print(f"{log}:\n{text.read()}", file=sys.stderr)

    def _start_servers(self):
        self._start_x_server()
        self._start_window_manager()

    def stop(self):
        for child in reversed(self._children):
            end(child)
        self._children.clear()
        end_orphans()
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)

    def log_path(self, name):
        """Where the log `name` of this desktop goes."""
        return log_path(self._log_prefix + name, self.directory)

    def _log(self, name):
        return open(self.log_path(name), "wb")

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
        self._switch_to_the_typing_keyboard()
        self._wait_until_window_manager_frames()

    @staticmethod
    def _switch_to_the_typing_keyboard():
        """The first key xdotool types comes from the server's XTEST keyboard,
        not the core one, and the switch tells every client that the keyboard
        map changed. openbox then drops and takes again its key grabs, and a
        shortcut typed meanwhile (Alt+F4) reaches no one. One Shift typed here
        makes the switch before any window is up; openbox handles its events in
        turn, so once it frames the probe it is done with the new map."""
        run(["xdotool", "key", "shift"])

    def _window_manager_ready(self):
        check = root_property("_NET_SUPPORTING_WM_CHECK")
        return check is not None and "window id #" in check

    def _wait_until_window_manager_frames(self):
        """openbox names itself on the root window early in its start, before
        it loads its theme and with it the fonts; a window mapped meanwhile may
        never be managed, and stays unmapped. openbox is ready once it frames
        a window: a probe, mapped anew until it is framed."""
        deadline = time.monotonic() + WINDOW_MANAGER_START_SECONDS
        while True:
            probe = spawn(["xmessage", "-name", "kelvaron-e2e-probe", "probe"], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                framed = self._probe_framed(probe, time.monotonic() + 2)
            finally:
                end(probe)
            if framed:
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"openbox framed no window within {WINDOW_MANAGER_START_SECONDS} s of its start")

    @staticmethod
    def _probe_framed(probe, until):
        while time.monotonic() < until and probe.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^kelvaron-e2e-probe$"],
                                   capture_output=True, text=True, timeout=20, check=False).stdout.split()
            if found and frame_extents(int(found[0])) is not None:
                return True
            time.sleep(0.05)
        return False
