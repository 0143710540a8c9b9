#!/usr/bin/env python3
"""The Windows installer under Wine: a silent install (/S) puts the programs
into Program Files, registers the uninstaller under Apps and features (with
the program's icon) and adds a Start-menu shortcut whose target is the
installed kelvaron.exe; the installer and the uninstaller show the program's
icon; the
program starts from that target (when there is a window program and Xvfb);
the registered quiet uninstall removes everything again. The portable zip
holds the same programs and README.txt in one folder.

Runs in a prefix of its own, wine-prefix-package in the build folder.
"""
import argparse
import os
import pathlib
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from pe_file import PeFile  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaron"
INSTALL_DIR = r"C:\Program Files\Kelvaron"
# Without a blank: Wine would quote the argument /D=..., and NSIS takes /D= only unquoted.
OTHER_DIR = r"C:\Anderswo\Kelvaron"
NOT_CLOSED = r"Kelvaron in C:\Program Files\Kelvaron läuft noch und hat sich nicht beenden lassen."


class Wine:
    def __init__(self, wine_run: str, prefix: pathlib.Path):
        self.wine_run = wine_run
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=str(prefix))
        self.env.pop("DISPLAY", None)

    def run(self, *args, env=None, timeout=120, until_pipes_close=True):
        """Runs a program; with until_pipes_close=False, returns at its end even
        while a program it started runs on (its output then goes into files,
        which that program may keep open)."""
        if until_pipes_close:
            return subprocess.run([self.wine_run, *args], env=env or self.env, capture_output=True,
                                  timeout=timeout)
        with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
            result = subprocess.run([self.wine_run, *args], env=env or self.env, stdout=stdout, stderr=stderr,
                                    timeout=timeout)
            stdout.seek(0)
            stderr.seek(0)
            return subprocess.CompletedProcess(result.args, result.returncode, stdout.read(), stderr.read())

    def set_windows_version(self, version: str):
        """The Windows version Wine reports, as `winecfg -v VERSION` sets it
        (win7, win10, ...). Wine 8 reports Windows 7 unless told otherwise;
        the setup needs Windows 10 1607."""
        self.run("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")

    def unix_path(self, windows_path: str) -> pathlib.Path:
        drive, rest = windows_path.split(":", 1)
        assert drive.upper() == "C", windows_path
        return self.prefix / "drive_c" / pathlib.PureWindowsPath(rest.lstrip("\\")).as_posix()

    def registry_values(self, key: str):
        """The values of `key` as {name: text}, or None when it is missing."""
        result = self.run("reg", "query", key)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values


def shortcut_target(lnk: bytes) -> str:
    """The target path of a shell link (.lnk): LinkInfo's local base path
    and common path suffix."""
    if lnk[:4] != b"\x4c\x00\x00\x00":
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", lnk, 0x14)[0]
    offset = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", lnk, offset)[0]
    if not flags & 0x02:  # HasLinkInfo
        raise ValueError("the link has no LinkInfo")
    header_size = struct.unpack_from("<I", lnk, offset + 4)[0]
    base_offset = struct.unpack_from("<I", lnk, offset + 16)[0]
    suffix_offset = struct.unpack_from("<I", lnk, offset + 24)[0]
    if header_size >= 0x24:
        unicode_base = struct.unpack_from("<I", lnk, offset + 28)[0]
        if unicode_base:
            start = offset + unicode_base
            end = start
            while lnk[end:end + 2] != b"\x00\x00":
                end += 2
            return lnk[start:end].decode("utf-16-le")

    def c_string(at):
        return lnk[at:lnk.index(b"\x00", at)].decode("mbcs" if os.name == "nt" else "latin-1")

    return c_string(offset + base_offset) + c_string(offset + suffix_offset)


def wait_until(condition, seconds: float, what: str):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {seconds} s: {what}")
        time.sleep(0.2)


class Checks:
    def __init__(self):
        self.failures = 0

    def expect(self, holds: bool, what: str):
        print(("ok   " if holds else "FAIL ") + what)
        if not holds:
            self.failures += 1


def check_zip(checks: Checks, zip_path: str, version: str, programs):
    folder = f"kelvaron-{version}-windows-x86_64"
    with zipfile.ZipFile(zip_path) as archive:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        readme = archive.read(f"{folder}/README.txt") if f"{folder}/README.txt" in names else b""
    expected = sorted(f"{folder}/{name}" for name in [*programs, "README.txt"])
    checks.expect(names == expected, f"the zip holds {expected} (has {names})")
    checks.expect(f"Kelvaron {version} for Windows".encode() in readme and b"\r\n" in readme,
                  "README.txt names the version and has Windows line ends")


class Desktop:
    """A private Xvfb on which the installed program runs."""

    def __init__(self, wine: Wine):
        self.wine = wine
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_file:
            self.env = dict(wine.env, DISPLAY=":" + display_file.readline().strip())
        self.programs = []

    def start(self, target: str):
        """Starts target; returns its process once its window "Kelvaron" shows, None if it does not."""
        program = subprocess.Popen([self.wine.wine_run, target], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.programs.append(program)
        found = subprocess.run(["timeout", "90", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^Kelvaron$"], env=self.env, capture_output=True, text=True)
        return program if found.returncode == 0 and program.poll() is None else None

    def close(self):
        for program in self.programs:
            if program.poll() is None:
                program.send_signal(signal.SIGTERM)
                try:
                    program.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    program.kill()
                    program.wait()
        # This prefix is the test's own: end whatever of it still runs.
        subprocess.run(["wineserver", "-k"], env=self.wine.env)
        self.xvfb.terminate()
        self.xvfb.wait()


def windows_processes(wine: Wine, name: str):
    """The Linux process ids of the program `name` running in wine's prefix."""
    prefix = f"WINEPREFIX={wine.prefix}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[0]
            environment = pathlib.Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            state = pathlib.Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()[0]
        except OSError:
            continue
        if command.lower().endswith(b"\\" + name.lower().encode()) and prefix in environment and state != "Z":
            found.append(int(pid))
    return found


def windows_process(wine: Wine, name: str):
    """The Linux process id of the program `name` running in wine's prefix, or None."""
    found = windows_processes(wine, name)
    return found[0] if found else None


def ended_with(program, seconds: float):
    try:
        return program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def install_over_a_running_copy(checks: Checks, wine: Wine, desktop: Desktop, setup: str, target: str):
    """setup /S closes a running copy politely and installs in place; a
    copy that does not answer stops it before it changes anything."""
    install_dir = wine.unix_path(INSTALL_DIR)
    readme = install_dir / "README.txt"
    original = readme.read_bytes()
    program = desktop.start(target)
    checks.expect(program is not None, f"{target} started from the shortcut shows its window \"Kelvaron\"")
    if program is None:
        return
    # A copy that hangs: stopped, it answers no message.
    pid = windows_process(wine, "kelvaron.exe")
    checks.expect(pid is not None, "the running kelvaron.exe found among the processes")
    if pid is None:
        return
    readme.write_bytes(b"changed since the installation")
    os.kill(pid, signal.SIGSTOP)
    try:
        result = wine.run(setup, "/S")
    finally:
        os.kill(pid, signal.SIGCONT)
    output = (result.stdout + result.stderr).decode("utf-8", "replace")
    checks.expect(result.returncode == 2, f"setup /S over a copy that does not close ends with 2 "
                                          f"(got {result.returncode})")
    checks.expect(NOT_CLOSED in output,
                  f"and says why on the console (said {output.strip()!r})")
    checks.expect(readme.read_bytes() == b"changed since the installation", "and has written no file")

    # Two copies: each is found and closed, the files renewed, and one copy of
    # the new files started again.
    second = desktop.start(target)
    wait_until(lambda: len(windows_processes(wine, "kelvaron.exe")) == 2, 60, "two copies of kelvaron.exe run")
    copies = windows_processes(wine, "kelvaron.exe")
    # On the desktop, where it starts the new copy.
    result = wine.run(setup, "/S", env=desktop.env, until_pipes_close=False)
    checks.expect(result.returncode == 0, f"setup /S over two running copies ends with 0 (got {result.returncode})")
    checks.expect(ended_with(program, 30) == 0 and ended_with(second, 30) == 0,
                  "both running copies were closed and ended with 0")
    checks.expect(readme.read_bytes() == original, "the installation was renewed in place")
    try:
        wait_until(lambda: windows_processes(wine, "kelvaron.exe"), 60, "kelvaron.exe started again")
        restarted = windows_processes(wine, "kelvaron.exe")
        checks.expect(len(restarted) == 1 and not set(restarted) & set(copies),
                      f"one new copy runs, none of the old (old {copies}, now {restarted})")
    except AssertionError as error:
        checks.expect(False, str(error))
    for pid in windows_processes(wine, "kelvaron.exe"):  # the restarted one, which no Popen holds
        os.kill(pid, signal.SIGTERM)
    wait_until(lambda: not windows_processes(wine, "kelvaron.exe"), 30, "the restarted copy ended")


def install_into_another_folder(checks: Checks, wine: Wine, setup: str):
    """A silent install into another folder (/D=, unquoted and last) over the
    default installation leaves one installation: in the new folder."""
    first, other = wine.unix_path(INSTALL_DIR), wine.unix_path(OTHER_DIR)
    result = wine.run(setup, "/S", f"/D={OTHER_DIR}")
    checks.expect(result.returncode == 0, f"setup /S /D={OTHER_DIR} ends with 0 (got {result.returncode})")
    checks.expect((other / "kelvaron-replay.exe").is_file() and (other / "uninstall.exe").is_file(),
                  f"the programs are in {OTHER_DIR}")
    left = sorted(p.name for p in first.iterdir()) if first.exists() else []
    checks.expect(not first.exists(), f"and nothing is left in {INSTALL_DIR} (left: {left})")
    values = wine.registry_values(UNINSTALL_KEY) or {}
    checks.expect(values.get("InstallLocation") == OTHER_DIR and
                  values.get("QuietUninstallString") == f'"{OTHER_DIR}\\uninstall.exe" /S',
                  f"the one uninstall entry names {OTHER_DIR} (got {values.get('InstallLocation')!r})")
    result = wine.run(f"{OTHER_DIR}\\uninstall.exe", "/S")
    wait_until(lambda: not other.exists(), 60, f"{OTHER_DIR} removed by its uninstaller")


def uninstall_a_running_copy(checks: Checks, wine: Wine, desktop: Desktop, target: str, quiet: str):
    """The quiet uninstall closes a running copy (and a copy that does not
    answer stops it before it removes anything). Returns the running copy."""
    install_dir = wine.unix_path(INSTALL_DIR)
    program = desktop.start(target)
    pid = windows_process(wine, "kelvaron.exe") if program else None
    checks.expect(pid is not None, "kelvaron.exe started again and found among the processes")
    if pid is None:
        return None
    before = sorted(p.name for p in install_dir.iterdir())
    os.kill(pid, signal.SIGSTOP)
    try:
        # NSIS's uninstaller runs on from a copy of itself and the first one
        # ends at once with 0; the copy holds the output pipes until it ends.
        result = run_quiet_uninstall(wine, quiet)
    finally:
        os.kill(pid, signal.SIGCONT)
    output = (result.stdout + result.stderr).decode("utf-8", "replace")
    checks.expect(NOT_CLOSED in output,
                  f"the quiet uninstall of a copy that does not close says why (said {output.strip()!r})")
    after = sorted(p.name for p in install_dir.iterdir()) if install_dir.exists() else []
    checks.expect(after == before and wine.registry_values(UNINSTALL_KEY) is not None,
                  f"and removes nothing (had {before}, has {after})")
    return program


def run_quiet_uninstall(wine: Wine, quiet: str):
    program, _, arguments = quiet.partition('" ')
    return wine.run(program.strip('"'), *arguments.split())


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--setup", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--with-window", default="OFF")
    args = parser.parse_args()
    with_window = args.with_window.upper() in ("ON", "1", "TRUE", "YES")
    programs = ["kelvaron-replay.exe"] + (["kelvaron.exe"] if with_window else [])

    checks = Checks()
    check_zip(checks, args.zip, args.version, programs)

    build = pathlib.Path(args.setup).resolve().parent
    wine = Wine(args.wine_run, build / "wine-prefix-package")
    install_dir = wine.unix_path(INSTALL_DIR)
    shortcut = wine.prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvaron.lnk"
    for folder in (INSTALL_DIR, OTHER_DIR):  # what an interrupted or failed earlier run left
        if wine.unix_path(folder).exists():
            wine.run(f"{folder}\\uninstall.exe", "/S")
    if install_dir.exists() or wine.unix_path(OTHER_DIR).exists():
        try:
            wait_until(lambda: not install_dir.exists() and not wine.unix_path(OTHER_DIR).exists(), 60,
                       "the earlier installation removed")
        except AssertionError:
            subprocess.run(["wineserver", "-k"], env=wine.env)
            shutil.rmtree(wine.prefix)
    wine.run("reg", "delete", UNINSTALL_KEY, "/f")
    wine.set_windows_version("win10")

    started = time.monotonic()
    result = wine.run(args.setup, "/S")
    checks.expect(result.returncode == 0, f"setup /S ends with 0 (got {result.returncode}) "
                                          f"in {time.monotonic() - started:.1f} s")
    for name in [*programs, "README.txt", "uninstall.exe"]:
        checks.expect((install_dir / name).is_file(), f"{INSTALL_DIR}\\{name} installed")

    values = wine.registry_values(UNINSTALL_KEY) or {}
    expected_values = {
        "DisplayName": "Kelvaron",
        "DisplayVersion": args.version,
        "Publisher": "The Kelvaron developers",
        "InstallLocation": INSTALL_DIR,
        "UninstallString": f'"{INSTALL_DIR}\\uninstall.exe"',
        "QuietUninstallString": f'"{INSTALL_DIR}\\uninstall.exe" /S',
    }
    if with_window:
        expected_values["DisplayIcon"] = f'"{INSTALL_DIR}\\kelvaron.exe"'
    for name, value in expected_values.items():
        checks.expect(values.get(name) == value, f"{name} = {value!r} (got {values.get(name)!r})")
    size = int(values.get("EstimatedSize", "0"), 0)
    checks.expect(size > 100, f"EstimatedSize {size} KiB")

    # Explorer's Details tab: German descriptions (the blocks are German) and
    # a copyright; and the Windows the programs need in their headers.
    descriptions = {"kelvaron.exe": "Zeigt live, wie alt Mirtu ist, auf die Sekunde genau",
                    "kelvaron-replay.exe": "Kelvaron-Replay: was das Fenster zu gegebenen Uhrzeiten zeigt"}
    for name in programs:
        if not (install_dir / name).is_file():
            continue
        program = PeFile((install_dir / name).read_bytes())
        strings = program.version()[2]
        checks.expect(strings.get("FileDescription") == descriptions[name],
                      f"{name}'s FileDescription is German (got {strings.get('FileDescription')!r})")
        checks.expect(strings.get("LegalCopyright") == "Copyright 2026 The Kelvaron developers",
                      f"{name}'s LegalCopyright (got {strings.get('LegalCopyright')!r})")
        checks.expect(program.os_version == (10, 0) and program.subsystem_version == (10, 0),
                      f"{name} needs Windows 10 by its header (OS {program.os_version}, "
                      f"subsystem {program.subsystem_version})")

    setup_strings = PeFile(pathlib.Path(args.setup).read_bytes()).version()[2]
    checks.expect(setup_strings.get("FileDescription") == f"Installation von Kelvaron {args.version}",
                  f"the setup's FileDescription is German (got {setup_strings.get('FileDescription')!r})")

    if with_window and (install_dir / "kelvaron.exe").is_file() and (install_dir / "uninstall.exe").is_file():
        icon = PeFile((install_dir / "kelvaron.exe").read_bytes()).icon_images()
        sizes = [width or 256 for width, _, _ in icon]
        for what, path in [("installer", pathlib.Path(args.setup)), ("uninstaller", install_dir / "uninstall.exe")]:
            checks.expect(PeFile(path.read_bytes()).icon_images() == icon,
                          f"the {what} shows the program's icon, every size of it ({sizes})")

    quiet = values.get("QuietUninstallString", f'"{INSTALL_DIR}\\uninstall.exe" /S')
    desktop = None
    running = None
    if with_window:
        checks.expect(shortcut.is_file(), "the Start-menu shortcut Kelvaron.lnk exists")
        target = shortcut_target(shortcut.read_bytes()) if shortcut.is_file() else ""
        checks.expect(target.lower() == f"{INSTALL_DIR}\\kelvaron.exe".lower(),
                      f"its target is the installed kelvaron.exe (got {target!r})")
        missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
        if missing:
            print(f"skipped starting the program: {', '.join(missing)} not installed")
        elif target:
            desktop = Desktop(wine)
            install_over_a_running_copy(checks, wine, desktop, args.setup, target)
            running = uninstall_a_running_copy(checks, wine, desktop, target, quiet)
    else:
        print("skipped the shortcut and the start: this build has no kelvaron.exe")

    try:
        result = run_quiet_uninstall(wine, quiet)
        checks.expect(result.returncode == 0, f"the quiet uninstall ends with 0 (got {result.returncode})")
        if running is not None:
            checks.expect(ended_with(running, 30) == 0, "the running copy was closed and ended with 0")
        # The uninstaller runs on from a copy of itself in the temporary folder.
        try:
            wait_until(lambda: not install_dir.exists(), 60, f"{INSTALL_DIR} removed")
            checks.expect(True, f"{INSTALL_DIR} removed")
        except AssertionError as error:
            left = sorted(p.name for p in install_dir.iterdir()) if install_dir.exists() else []
            checks.expect(False, f"{error}; left: {left}")
    finally:
        if desktop is not None:
            desktop.close()
    checks.expect(not shortcut.exists(), "the shortcut removed")
    checks.expect(wine.registry_values(UNINSTALL_KEY) is None, "the uninstall entry removed")

    result = wine.run(args.setup, "/S")
    checks.expect(result.returncode == 0, f"setup /S again ends with 0 (got {result.returncode})")
    try:
        install_into_another_folder(checks, wine, args.setup)
    except AssertionError as error:
        checks.expect(False, str(error))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
