"""Child processes that die with the test process, short commands, waits,
and the logs a failed run leaves behind.

The test process is the subreaper of everything its children start, so
nothing is left behind.
"""

import contextlib
import ctypes
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36

# The folder the runner hands its test process for the logs of the run (see run_suite).
LOGS_VARIABLE = "KELVARON_E2E_LOGS"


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


def processor_seconds(pid):
    """The processor time the process `pid` has used so far, all its threads, in seconds; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime, in clock ticks


def busy_seconds(pid):
    """Seconds the threads of the process `pid` have spent on a processor or waiting in line for one,
    as the scheduler counts them; None once the process is gone.

    A process that works goes on gathering this time however loaded the
    machine is (on a loaded machine as waiting time); one that sleeps in its
    event loop gathers next to nothing.
    """
    total = 0
    try:
        for thread in os.listdir(f"/proc/{pid}/task"):
            with contextlib.suppress(FileNotFoundError, ProcessLookupError):
                with open(f"/proc/{pid}/task/{thread}/schedstat") as schedstat:
                    running, waiting, _ = schedstat.read().split()
                total += int(running) + int(waiting)  # nanoseconds
    except FileNotFoundError:
        return None
    return total / 1e9


def wait_while_progressing(condition, progress, what, stall=60, interval=0.05):
    """Polls `condition` until it returns something true, and returns that, for as long as
    `progress()` goes on changing: a loaded machine stretches the wait, it does not end it.

    Raises AssertionError naming `what` (a string, or a function of the last
    value of `condition`) once `progress()` has given the same value for
    `stall` seconds. `condition` raises itself where waiting on is pointless.
    """
    last, since = progress(), time.monotonic()
    while True:
        value = condition()
        if value:
            return value
        now = progress()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= stall:
            text = what(value) if callable(what) else what
            raise AssertionError(f"nothing went forward for {stall} s while waiting for {text}")
        time.sleep(interval)


def end(process, grace=5):
    """Terminates `process`, killed when it has not ended `grace` seconds later."""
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


def find_libfaketime():
    """libfaketime.so.1 as the Debian package installs it for this machine's
    architecture; None when the package is missing."""
    listing = subprocess.run(["dpkg", "-L", "libfaketime"], capture_output=True, text=True, check=False).stdout
    return next((line for line in listing.splitlines() if line.endswith("/faketime/libfaketime.so.1")), None)


def log_path(name, fallback_folder):
    """Where a log called `name` goes: the run's log folder, else `fallback_folder` (a run outside run_suite)."""
    return os.path.join(os.environ.get(LOGS_VARIABLE) or fallback_folder, name)


def run_suite(here, tests, wrapper=(), logs=None):
    """Runs the unittest modules `tests` of the folder `here` (all test_*.py without any) in a child
    Python, inside `wrapper` (a command prefix), and returns its exit status.

    The test process writes its logs (the desktop's servers, the program's
    output) to the folder `logs` as it goes, so that they are there even when
    the run is killed at its time limit. A failed run keeps them and names the
    folder; a passing run removes them, so that old logs never mislead.
    Without `logs` they go to a temporary folder, kept only on a failure.
    """
    common = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [here, common, os.environ.get("PYTHONPATH")]))
    os.environ["PYTHONUNBUFFERED"] = "1"
    if logs:
        shutil.rmtree(logs, ignore_errors=True)
        os.makedirs(logs)
    else:
        logs = tempfile.mkdtemp(prefix="kelvaron-e2e-logs-")
    os.environ[LOGS_VARIABLE] = os.path.abspath(logs)
    unittest = ["/usr/bin/python3", "-m", "unittest"]
    unittest += ["-v", *tests] if tests else ["discover", "-v", "-s", here, "-p", "test_*.py", "-t", here]
    # Whatever the tests leave behind comes to this process, which ends and reaps it.
    become_subreaper()
    session = subprocess.Popen([*wrapper, *unittest], cwd=here)
    try:
        status = session.wait()
    finally:
        end_orphans()
    if status == 0:
        shutil.rmtree(logs, ignore_errors=True)
    else:
        print(f"The logs of this run (the program's output, the desktop's servers) are kept in {logs}",
              file=sys.stderr)
    return status
