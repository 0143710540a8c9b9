#!/usr/bin/python3
"""Runs end-to-end tests of kelvaron.exe under Wine, or makes their Wine prefix.

usage: run_windows_e2e.py --make-prefix PREFIX
       run_windows_e2e.py PREFIX KELVARON_EXE DRIVER_EXE KELVARON_REPLAY [TEST ...]

--make-prefix makes a fresh Wine prefix at PREFIX (the old one removed).
Otherwise each TEST (a unittest name: test_window, test_window.WindowTest ...)
runs with the prefix PREFIX, the program KELVARON_EXE and the driver
DRIVER_EXE; the texts are compared with KELVARON_REPLAY, the Linux tool, and
those comparisons are skipped when it is missing. Without a TEST all run.
The logs of a failed run (the driver's and the program's output, the
desktop's servers) are kept in KELVARON_E2E_KEEP_LOGS if set.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import wine_desktop  # noqa: E402
from common.processes import run_suite  # noqa: E402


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
    # Whatever Wine leaves behind comes to run_suite, which ends and reaps it.
    return run_suite(HERE, tests, logs=os.environ.get("KELVARON_E2E_KEEP_LOGS"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
