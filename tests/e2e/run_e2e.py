#!/usr/bin/python3
"""Runs end-to-end tests of the window inside a private D-Bus session.

usage: run_e2e.py KELVARON KELVARON_REPLAY [TEST ...]

KELVARON and KELVARON_REPLAY are the paths of the two binaries; each TEST is a
unittest name (test_window, test_window.WindowTest, ...); without one, all
tests run, one after the other. Set KELVARON_SCREENSHOT to a path to keep a
picture of the window on a birthday.
"""

import os
import subprocess
import sys

import desktop

HERE = os.path.dirname(os.path.abspath(__file__))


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
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [HERE, os.environ.get("PYTHONPATH")]))
    os.environ["PYTHONUNBUFFERED"] = "1"
    unittest = ["/usr/bin/python3", "-m", "unittest"]
    unittest += ["-v", *tests] if tests else ["discover", "-v", "-s", HERE, "-p", "test_*.py", "-t", HERE]
    # Whatever the session leaves behind (dbus-run-session does not wait for
    # its bus daemon) comes to this process, which ends and reaps it.
    desktop.become_subreaper()
    session = subprocess.Popen(["dbus-run-session", "--", *unittest], cwd=HERE)
    try:
        return session.wait()
    finally:
        desktop.end_orphans()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
