#!/usr/bin/python3
"""Runs end-to-end tests of the window inside a private D-Bus session.

usage: run_e2e.py KELVARON KELVARON_REPLAY [TEST ...]

KELVARON and KELVARON_REPLAY are the paths of the two binaries; each TEST is a
unittest name (test_window, test_window.WindowTest, ...); without one, all
tests run, one after the other. Set KELVARON_SCREENSHOT to a path to keep a
picture of the window on a birthday. The logs of a failed run (the program's
output, the desktop's servers) are kept in KELVARON_E2E_KEEP_LOGS if set.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from common.processes import run_suite  # noqa: E402


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, replay, tests = argv[1], argv[2], argv[3:]
    for path in (program, replay):
        if not os.access(path, os.X_OK):
            print(f"run_e2e.py: not an executable: {path}", file=sys.stderr)
            return 2
    os.environ["KELVARON_BIN"] = os.path.abspath(program)
    os.environ["KELVARON_REPLAY_BIN"] = os.path.abspath(replay)
    os.environ["KELVARON_E2E_PRIVATE_BUS"] = "1"
    if os.environ.get("KELVARON_SCREENSHOT"):
        os.environ["KELVARON_SCREENSHOT"] = os.path.abspath(os.environ["KELVARON_SCREENSHOT"])
    # dbus-run-session does not wait for its bus daemon; run_suite ends and reaps it.
    return run_suite(HERE, tests, wrapper=["dbus-run-session", "--"], logs=os.environ.get("KELVARON_E2E_KEEP_LOGS"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
