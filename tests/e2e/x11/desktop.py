"""The Linux tests' desktop: Xvfb and openbox (common/x_desktop.py) and the
accessibility bus, inside the private D-Bus session that run_e2e.py opens.
One per test process: the accessibility library keeps its bus connection for
the life of the process.
"""

import atexit
import os
import subprocess

from common.processes import spawn, wait_for
from common.x_desktop import XDesktop
from common.x_windows import root_property

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

_shared = None


def shared():
    """The test process's desktop, started at the first call and stopped when the process exits."""
    global _shared
    if _shared is None:
        _shared = Desktop().start()
        atexit.register(_shared.stop)
    return _shared


class Desktop(XDesktop):
    """Xvfb, openbox and the AT-SPI bus on a display of their own."""

    _started = False

    def __init__(self):
        super().__init__()
        self.runtime_directory = None

    def start(self):
        if os.environ.get("KELVARON_E2E_PRIVATE_BUS") != "1":
            raise RuntimeError("start the tests through run_e2e.py: it gives them a private D-Bus session")
        if Desktop._started:
            raise RuntimeError("one desktop per test process")
        Desktop._started = True
        return super().start()

    def _start_servers(self):
        self.runtime_directory = os.path.join(self.directory, "runtime")
        os.mkdir(self.runtime_directory, 0o700)
        # The accessibility bus and Qt keep their sockets here, not in the home folder.
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_directory
        super()._start_servers()
        self._start_accessibility_bus()

    def _start_accessibility_bus(self):
        with self._log("at-spi.log") as log:
            self._children.append(spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        wait_for(lambda: root_property("AT_SPI_BUS"), 20, "the AT-SPI bus address on the root window")
