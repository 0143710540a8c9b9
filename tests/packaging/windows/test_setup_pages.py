#!/usr/bin/env python3
"""The Windows installer with its pages, under Wine on a private Xvfb, driven
as a person would through our driver (kelvaron-driver.exe), which reads the
windows' texts and clicks their buttons:

- every page, the running-copy question and the uninstaller's pages are
  German and name the program's version and publisher; no English text of
  NSIS's own is left;
- the last page's "Kelvaron starten" starts the installed program;
- with two copies running, the setup asks; "Nein" ends it with 1 and changes
  nothing, both copies run on; "Ja" closes both, and the new files are in
  place;
- the uninstaller asks in the same way;
- on a Windows older than 10 1607 (Wine's version setting), the setup says so
  in German and ends with 3, silent or not, and installs nothing.

Runs in a prefix of its own, wine-prefix-pages in the build folder.
"""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from test_installer import (INSTALL_DIR, UNINSTALL_KEY, Checks, Desktop, Wine,  # noqa: E402
                            wait_until, windows_processes)

# A message box's buttons are the system's, in its language: Wine's here is English.
YES, NO = "&Yes", "&No"
BRANDING = "Kelvaron {version} · The Kelvaron developers"
# NSIS's own English texts, which the German pages must not show.
ENGLISH = ["Setup", "Next >", "Cancel", "Welcome", "Destination", "Browse", "Space required", "Nullsoft",
           "Completing", "Finish", "Click", "Uninstall"]
TOO_OLD = "Kelvaron {version} braucht Windows 10 in der Version 1607 oder neuer. Die Installation wird abgebrochen."


class Driver:
    """kelvaron-driver.exe on the desktop: one command a line in, one JSON object a line out."""

    def __init__(self, wine: Wine, desktop: Desktop, executable: str):
        self.process = subprocess.Popen([wine.wine_run, executable], env=desktop.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        encoding="utf-8", bufsize=1)

    def __call__(self, command: str):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"the driver ended at {command!r}")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(f"{command}: {answer['error']}")
        return answer

    def visible_windows(self):
        """Every visible window of the program that runs, descendants included."""
        return [w for w in self("descendants")["windows"] if w["visible"]]

    def wait_for(self, text: str, seconds: float = 60):
        """The visible windows once one of them has the text `text` (a button, a label, a title)."""
        found = []

        def shown():
            found[:] = self.visible_windows()
            return any(w["text"] == text for w in found)

        wait_until(shown, seconds, f"a window with the text {text!r}; shown: {[w['text'] for w in found]}")
        return found

    def click(self, text: str):
        """Clicks the visible button with the text `text`."""
        buttons = [w for w in self.visible_windows() if w["class"] == "Button" and w["text"] == text]
        if not buttons:
            raise AssertionError(f"no button {text!r}")
        self(f"click {buttons[0]['hwnd']}")

    def run_setup(self, path: str):
        self(f"start - {path}")

    def exit_code(self, seconds: int = 60):
        return self(f"wait-exit {seconds * 1000}")["exit"]

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def texts(windows):
    return [w["text"] for w in windows if w["text"]]


def check_german(checks: Checks, windows, page: str, expected):
    shown = texts(windows)
    english = [t for t in shown if any(word in t for word in ENGLISH)]
    checks.expect(not english, f"{page}: no English text (found {english})")
    for text in expected:
        checks.expect(any(text in t for t in shown), f"{page}: shows {text!r} (shows {shown})")


def install_with_pages(checks: Checks, wine: Wine, driver: Driver, setup: str, version: str):
    """Goes through every page in German and starts the program from the last one."""
    branding = BRANDING.format(version=version)
    driver.run_setup(setup)
    page = driver.wait_for("&Weiter >")
    check_german(checks, page, "the welcome page",
                 ["Willkommen zur Installation", f"von Kelvaron {version}",
                  f"durch die Installation von Kelvaron {version} begleiten", "Abbrechen"])
    driver.click("&Weiter >")
    page = driver.wait_for("&Installieren")
    check_german(checks, page, "the folder page", ["Zielverzeichnis", INSTALL_DIR, "Benötigter Speicher", branding])
    driver.click("&Installieren")
    page = driver.wait_for("&Fertigstellen")
    check_german(checks, page, "the last page", [f"Kelvaron {version} wurde auf Ihrem Computer installiert.",
                                                 "Kelvaron starten"])
    driver.click("&Fertigstellen")
    checks.expect(driver.exit_code() == 0, "the setup ends with 0")
    try:
        wait_until(lambda: windows_processes(wine, "kelvaron.exe"), 60, "kelvaron.exe started")
        checks.expect(True, "\"Kelvaron starten\" (ticked) started the installed kelvaron.exe")
    except AssertionError as error:
        checks.expect(False, str(error))


def answer_running_question(checks: Checks, driver: Driver, setup: str, version: str, answer: str):
    """Runs the setup over the running copies up to its question and answers it."""
    driver.run_setup(setup)
    driver.wait_for("&Weiter >")
    driver.click("&Weiter >")
    driver.wait_for("&Installieren")
    driver.click("&Installieren")
    try:
        box = driver.wait_for(NO)
    except AssertionError as error:
        raise AssertionError(f"{error}; the setup's exit code: {driver('wait-exit 1000')}") from None
    box = [w for w in box if w["text"] not in (YES, NO)]
    check_german(checks, box, "the question over a running copy",
                 ["Kelvaron läuft noch.", "Soll Kelvaron jetzt geschlossen werden?",
                  "Mit „Nein“ wird die Installation abgebrochen, und nichts wird geändert."])
    driver.click(answer)


def update_over_two_copies(checks: Checks, wine: Wine, desktop: Desktop, driver: Driver, setup: str,
                           version: str, target: str):
    readme = wine.unix_path(INSTALL_DIR) / "README.txt"
    original = readme.read_bytes()
    desktop.start(target)
    wait_until(lambda: len(windows_processes(wine, "kelvaron.exe")) == 2, 60, "two copies of kelvaron.exe run")
    copies = windows_processes(wine, "kelvaron.exe")
    readme.write_bytes(b"changed since the installation")

    answer_running_question(checks, driver, setup, version, NO)
    checks.expect(driver.exit_code() == 1, "\"Nein\" ends the setup with 1")
    checks.expect(readme.read_bytes() == b"changed since the installation", "and it has written no file")
    checks.expect(sorted(windows_processes(wine, "kelvaron.exe")) == sorted(copies), "and both copies run on")

    answer_running_question(checks, driver, setup, version, YES)
    driver.wait_for("&Fertigstellen")
    checks.expect(not set(windows_processes(wine, "kelvaron.exe")) & set(copies),
                  "\"Ja\" closed both copies")
    checks.expect(readme.read_bytes() == original, "and the new files are in place")
    driver.click("&Fertigstellen")  # and starts the new one
    checks.expect(driver.exit_code() == 0, "the setup ends with 0")


def uninstall_with_pages(checks: Checks, wine: Wine, driver: Driver, version: str):
    """The uninstaller in place (_?=), over the copy the last page started: it asks, and "Nein" removes
    nothing."""
    install_dir = wine.unix_path(INSTALL_DIR)
    wait_until(lambda: windows_processes(wine, "kelvaron.exe"), 60, "kelvaron.exe runs")
    copies = windows_processes(wine, "kelvaron.exe")
    before = sorted(p.name for p in install_dir.iterdir())
    # _?= keeps the uninstaller in its folder, so the driver sees its windows.
    driver(f"start - {INSTALL_DIR}\\uninstall.exe\t_?={INSTALL_DIR}")
    page = driver.wait_for("&Deinstallieren")
    check_german(checks, page, "the uninstaller's page",
                 [f"Deinstallation von Kelvaron {version}", BRANDING.format(version=version)])
    driver.click("&Deinstallieren")
    box = [w for w in driver.wait_for(NO) if w["text"] not in (YES, NO)]
    check_german(checks, box, "the uninstaller's question",
                 ["Kelvaron läuft noch.", "Mit „Nein“ wird die Deinstallation abgebrochen, und nichts wird entfernt."])
    driver.click(NO)
    checks.expect(driver.exit_code() == 1, "\"Nein\" ends the uninstaller with 1")
    after = sorted(p.name for p in install_dir.iterdir())
    checks.expect(after == before and wine.registry_values(UNINSTALL_KEY) is not None,
                  f"and it has removed nothing (had {before}, has {after})")
    checks.expect(sorted(windows_processes(wine, "kelvaron.exe")) == sorted(copies), "and the copy runs on")


def refuse_old_windows(checks: Checks, wine: Wine, desktop: Desktop, driver: Driver, setup: str, version: str):
    """Windows 7, as Wine reports it when told so: the setup stops with the German message."""
    wine.set_windows_version("win7")
    try:
        message = TOO_OLD.format(version=version)
        # A process of Wine's own that the run starts may hold a pipe open after its end.
        result = wine.run(setup, "/S", env=desktop.env, until_pipes_close=False)
        said = (result.stdout + result.stderr).decode("utf-8", "replace")
        checks.expect(result.returncode == 3, f"on Windows 7 setup /S ends with 3 (got {result.returncode})")
        checks.expect(message in said, f"and says why on the console (said {said.strip()!r})")
        driver.run_setup(setup)
        box = driver.wait_for("OK")
        check_german(checks, box, "on Windows 7, the setup's box", [message])
        driver.click("OK")
        checks.expect(driver.exit_code() == 3, "and after it the setup ends with 3")
        checks.expect(not wine.unix_path(INSTALL_DIR).exists(), "and has installed nothing")
    finally:
        wine.set_windows_version("win10")


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--setup", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed")
        return 77

    wine = Wine(args.wine_run, pathlib.Path(args.setup).resolve().parent / "wine-prefix-pages")
    if wine.prefix.exists():  # an earlier run's installation
        subprocess.run(["wineserver", "-k"], env=wine.env)
        shutil.rmtree(wine.prefix)
    wine.set_windows_version("win10")  # and makes the prefix
    setup = f"Z:{pathlib.Path(args.setup).resolve()}".replace("/", "\\")
    checks = Checks()
    desktop = Desktop(wine)
    driver = Driver(wine, desktop, args.driver)
    try:
        refuse_old_windows(checks, wine, desktop, driver, setup, args.version)
        install_with_pages(checks, wine, driver, setup, args.version)
        update_over_two_copies(checks, wine, desktop, driver, setup, args.version,
                               f"{INSTALL_DIR}\\kelvaron.exe")
        uninstall_with_pages(checks, wine, driver, args.version)
    except AssertionError as error:
        checks.expect(False, str(error))
    finally:
        driver.stop()
        desktop.close()
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
