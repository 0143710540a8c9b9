"""Orca, the screen reader, on the test's desktop, speaking through
speech-dispatcher's espeak-ng module into ALSA's null device; what it speaks
read back from its debug log ("SPEECH OUTPUT: '...'" lines).

Orca's own launcher kills every other Orca of the user (--replace) or will
not start beside one; on a machine shared with other test runs, this one
starts Orca the same way without either, and writes the log line by line,
so that nothing is lost when Orca is ended.
"""

import os
import re
import subprocess
import time

from common.processes import end, spawn, wait_for

LAUNCHER = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

ASOUNDRC = """pcm.!default { type null }
ctl.!default { type hw card 0 }
"""

SPEECHD_CONF = """AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
"""

# A log line: "HH:MM:SS.micro - SPEECH OUTPUT: 'text'", and the voice's settings after it
# ({...}, or [{...}] for a line of text).
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:[\[{].*)?$", re.M)

# What Orca says once it is up and listening.
READY = "Screen reader on."


class ScreenReader:
    """Orca with speech-dispatcher, in a home folder of their own in the desktop's folder."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.home = os.path.join(desktop.directory, "screen-reader")
        self.log = desktop.log_path("orca-debug.log")
        self._children = []

    def environment(self):
        return dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                    XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                    XDG_CACHE_HOME=os.path.join(self.home, ".cache"), DISPLAY=self.desktop.display,
                    GTK_MODULES="", NO_AT_BRIDGE="0")

    def start(self):
        os.makedirs(os.path.join(self.home, ".config", "speech-dispatcher"))
        with open(os.path.join(self.home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write(ASOUNDRC)
        with open(os.path.join(self.home, ".config", "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF)
        env = self.environment()
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"],
                       env=env, check=True, timeout=20, capture_output=True)
        with open(self.desktop.log_path("speech-dispatcher.log"), "wb") as log:
            self._children.append(spawn(["speech-dispatcher", "-s", "-t", "0"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        with open(self.desktop.log_path("orca.log"), "wb") as log:
            self._children.append(spawn(["/usr/bin/python3", "-c", LAUNCHER, self.log], env=env,
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        wait_for(lambda: self.check_running() or READY in self.spoken(), 60, f"Orca to say {READY!r}")
        return self

    def check_running(self):
        for child in self._children:
            if child.poll() is not None:
                raise AssertionError(f"{child.args[0]} ended with {child.returncode}; see {self.log}")

    def stop(self):
        for child in reversed(self._children):
            end(child)
        self._children.clear()

    def spoken(self):
        """Everything Orca has spoken so far, utterance by utterance."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return SPOKEN.findall(log.read())
        except FileNotFoundError:
            return []

    def quiet(self, seconds=2.0, timeout=60):
        """Waits until Orca has said nothing new for `seconds`; returns how much it has spoken by then."""
        last = {"count": len(self.spoken()), "since": time.monotonic()}

        def settled():
            self.check_running()
            count = len(self.spoken())
            if count != last["count"]:
                last.update(count=count, since=time.monotonic())
            return count if time.monotonic() - last["since"] >= seconds else None

        return wait_for(lambda: (settled(),) if settled() is not None else None, timeout, "Orca to fall quiet")[0]

    def says_after(self, keys, mark, timeout=10):
        """Presses `keys` (xdotool's names) and returns what Orca speaks after its first `mark`
        utterances, once it is quiet again; [] when it says nothing for `timeout` seconds."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], env=self.environment(), check=True, timeout=20)
        try:
            wait_for(lambda: self.check_running() or len(self.spoken()) > mark, timeout, "")
        except AssertionError:
            self.check_running()
            return []
        self.quiet()
        return self.spoken()[mark:]
