#!/usr/bin/python3
"""Fails when any artefact of a release names a version other than the
project's (CMake's project(VERSION)).

    check_versions.py VERSION FILE_OR_FOLDER...

A folder stands for the files in it (a release's dist/). Each file is read
as its name says:
  kelvaron_VERSION_ARCH.deb   the control field Version, and inside: the
                              Debian changelog's newest entry, the AppStream
                              data's newest <release>, each man page's header
  kelvaron.exe, kelvaron-replay.exe, kelvaron-VERSION-setup.exe
                              the version resource: fixed file and product
                              versions VERSION.0, FileVersion and
                              ProductVersion VERSION (the setup's Apps-and-
                              features entry is written from the same define)
  kelvaron-VERSION-windows-x86_64.zip
                              its name, its one folder's name, README.txt,
                              and the programs inside as above
Other files are passed over. Prints one line per check.
"""

import gzip
import io
import os
import pathlib
import re
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_file import PeFile  # noqa: E402


class Checks:
    def __init__(self, version):
        self.version = version
        self.failures = 0

    def expect(self, where, found):
        holds = found == self.version
        print(("ok   " if holds else "FAIL ") + f"{where}: {found!r}" + ("" if holds else f", not {self.version!r}"))
        self.failures += not holds


def check_deb(checks, path):
    name = re.fullmatch(r"kelvaron_([^_]+)_[^_]+\.deb", path.name)
    checks.expect(f"{path.name}: the file name", name and name.group(1))
    control = subprocess.run(["dpkg-deb", "-f", path, "Version"], check=True, capture_output=True, text=True)
    checks.expect(f"{path.name}: the control field Version", control.stdout.strip())
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True, capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
        files = {member.name.removeprefix("./"): member for member in archive.getmembers() if member.isfile()}

        def text(name):
            data = archive.extractfile(files[name]).read()
            return (gzip.decompress(data) if name.endswith(".gz") else data).decode("utf-8")

        changelog = re.match(r"kelvaron \(([^)]+)\)", text("usr/share/doc/kelvaron/changelog.gz"))
        checks.expect(f"{path.name}: the changelog's newest entry", changelog and changelog.group(1))
        metainfo = [name for name in files if name.endswith(".metainfo.xml")]
        for name in metainfo:
            release = re.search(r'<release version="([^"]+)"', text(name))
            checks.expect(f"{path.name}: {name}'s newest <release>", release and release.group(1))
        pages = sorted(name for name in files if name.startswith("usr/share/man/"))
        for name in pages:
            # .TH TITLE SECTION DATE "Kelvaron VERSION" "User Commands"
            header = re.search(r'^\.TH \S+ \S+ \S+ "Kelvaron ([^"]+)"', text(name), re.MULTILINE)
            checks.expect(f"{path.name}: {name}'s header", header and header.group(1))
        if not metainfo or not pages:
            checks.expect(f"{path.name}: AppStream data and man pages", "missing")


def check_exe(checks, name, data):
    try:
        file_version, product_version, strings = PeFile(data).version()
    except ValueError as error:
        checks.expect(f"{name}: the version resource", str(error))
        return
    checks.expect(f"{name}: the fixed file version", file_version.removesuffix(".0"))
    checks.expect(f"{name}: the fixed product version", product_version.removesuffix(".0"))
    for key in ("FileVersion", "ProductVersion"):
        checks.expect(f"{name}: {key}", strings.get(key))


def check_zip(checks, path):
    name = re.fullmatch(r"kelvaron-(.+)-windows-x86_64\.zip", path.name)
    checks.expect(f"{path.name}: the file name", name and name.group(1))
    with zipfile.ZipFile(path) as archive:
        folders = {entry.split("/")[0] for entry in archive.namelist()}
        folder = re.fullmatch(r"kelvaron-(.+)-windows-x86_64", min(folders)) if len(folders) == 1 else None
        checks.expect(f"{path.name}: its one folder {sorted(folders)}", folder and folder.group(1))
        for entry in sorted(archive.namelist()):
            if entry.endswith("/README.txt"):
                readme = re.search(r"Kelvaron (\S+) for Windows", archive.read(entry).decode("utf-8"))
                checks.expect(f"{path.name}: {entry}", readme and readme.group(1))
            elif entry.endswith(".exe"):
                check_exe(checks, f"{path.name}: {entry}", archive.read(entry))


def main():
    if len(sys.argv) < 3:
        print("usage: check_versions.py VERSION FILE_OR_FOLDER...", file=sys.stderr)
        return 2
    checks = Checks(sys.argv[1])
    paths = []
    for argument in map(pathlib.Path, sys.argv[2:]):
        if not argument.exists():
            print(f"check_versions.py: no file or folder {argument}", file=sys.stderr)
            return 2
        paths += sorted(argument.iterdir()) if argument.is_dir() else [argument]
    for path in paths:
        if path.suffix == ".deb":
            check_deb(checks, path)
        elif path.suffix == ".exe":
            check_exe(checks, path.name, path.read_bytes())
        elif path.suffix == ".zip":
            check_zip(checks, path)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
