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


class Wine:
    def __init__(self, wine_run: str, prefix: pathlib.Path):
        self.wine_run = wine_run
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=str(prefix))
        self.env.pop("DISPLAY", None)

    def run(self, *args, env=None, timeout=120):
        return subprocess.run([self.wine_run, *args], env=env or self.env, capture_output=True,
                              timeout=timeout)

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


def start_from_shortcut(checks: Checks, wine: Wine, target: str):
    """Starts the shortcut's target on a private Xvfb, waits for its window,
    ends it. Returns a reason when it cannot run here."""
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    program = None
    try:
        with os.fdopen(read_end) as display_file:
            display = ":" + display_file.readline().strip()
        env = dict(wine.env, DISPLAY=display)
        program = subprocess.Popen([wine.wine_run, target], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        found = subprocess.run(["timeout", "90", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^Kelvaron$"], env=env, capture_output=True, text=True)
        checks.expect(found.returncode == 0 and program.poll() is None,
                      f"{target} started from the shortcut shows its window \"Kelvaron\"")
    finally:
        if program is not None and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        # This prefix is the test's own: end whatever of it still runs.
        subprocess.run(["wineserver", "-k"], env=wine.env)
        xvfb.terminate()
        xvfb.wait()
    return None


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
    if install_dir.exists():  # what an interrupted earlier run left
        wine.run(f"{INSTALL_DIR}\\uninstall.exe", "/S")
        wait_until(lambda: not install_dir.exists(), 60, "the earlier installation removed")
    wine.run("reg", "delete", UNINSTALL_KEY, "/f")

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

    if with_window and (install_dir / "kelvaron.exe").is_file() and (install_dir / "uninstall.exe").is_file():
        icon = PeFile((install_dir / "kelvaron.exe").read_bytes()).icon_images()
        sizes = [width or 256 for width, _, _ in icon]
        for what, path in [("installer", pathlib.Path(args.setup)), ("uninstaller", install_dir / "uninstall.exe")]:
            checks.expect(PeFile(path.read_bytes()).icon_images() == icon,
                          f"the {what} shows the program's icon, every size of it ({sizes})")

    if with_window:
        checks.expect(shortcut.is_file(), "the Start-menu shortcut Kelvaron.lnk exists")
        target = shortcut_target(shortcut.read_bytes()) if shortcut.is_file() else ""
        checks.expect(target.lower() == f"{INSTALL_DIR}\\kelvaron.exe".lower(),
                      f"its target is the installed kelvaron.exe (got {target!r})")
        if target:
            reason = start_from_shortcut(checks, wine, target)
            if reason:
                print(f"skipped starting the program: {reason}")
    else:
        print("skipped the shortcut and the start: this build has no kelvaron.exe")

    quiet = values.get("QuietUninstallString", f'"{INSTALL_DIR}\\uninstall.exe" /S')
    program, _, arguments = quiet.partition('" ')
    result = wine.run(program.strip('"'), *arguments.split())
    checks.expect(result.returncode == 0, f"the quiet uninstall ends with 0 (got {result.returncode})")
    # The uninstaller runs on from a copy of itself in the temporary folder.
    try:
        wait_until(lambda: not install_dir.exists(), 60, f"{INSTALL_DIR} removed")
        checks.expect(True, f"{INSTALL_DIR} removed")
    except AssertionError as error:
        left = sorted(p.name for p in install_dir.iterdir()) if install_dir.exists() else []
        checks.expect(False, f"{error}; left: {left}")
    checks.expect(not shortcut.exists(), "the shortcut removed")
    checks.expect(wine.registry_values(UNINSTALL_KEY) is None, "the uninstall entry removed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
