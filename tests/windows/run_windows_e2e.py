#!/usr/bin/python3
"""Runs end-to-end tests of kelvaron.exe under Wine, or makes their Wine prefix.

usage: run_windows_e2e.py --make-prefix PREFIX
       run_windows_e2e.py PREFIX KELVARON_EXE DRIVER_EXE KELVARON_REPLAY [TEST ...]

--make-prefix makes a fresh Wine prefix at PREFIX (the old one removed).
Otherwise each TEST (a unittest name: test_window, test_window.WindowTest ...)
runs with the prefix PREFIX, the program KELVARON_EXE and the driver
DRIVER_EXE; the texts are compared with KELVARON_REPLAY, the Linux tool, and
those comparisons are skipped when it is missing. Without a TEST all run.
"""

import os
import subprocess
import sys

import wine_desktop

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if len(argv) == 3 and argv[1] == "--make-prefix":
        wine_desktop.make_prefix(os.path.abspath(argv[2]))
        return 0
    if len(argv) < 5 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    prefix, program, driver, replay, tests = argv[1], argv[2], argv[3], argv[4], argv[5:]
    for path in (program, driver):
        if not os.path.isfile(path):
            print(f"run_windows_e2e.py: no such file: {path}", file=sys.stderr)
            return 2
    os.environ["KELVARON_WINEPREFIX"] = os.path.abspath(prefix)
    os.environ["KELVARON_EXE"] = os.path.abspath(program)
    os.environ["KELVARON_DRIVER_EXE"] = os.path.abspath(driver)
    os.environ["KELVARON_REPLAY_BIN"] = os.path.abspath(replay)
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [HERE, os.environ.get("PYTHONPATH")]))
    os.environ["PYTHONUNBUFFERED"] = "1"
    unittest = ["/usr/bin/python3", "-m", "unittest"]
    unittest += ["-v", *tests] if tests else ["discover", "-v", "-s", HERE, "-p", "test_*.py", "-t", HERE]
    # Whatever Wine leaves behind comes to this process, which ends and reaps it.
    wine_desktop.become_subreaper()
    session = subprocess.Popen(unittest, cwd=HERE)
    try:
        return session.wait()
    finally:
        wine_desktop.end_orphans()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
