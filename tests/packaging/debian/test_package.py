#!/usr/bin/env python3
"""Builds the Debian package from a build tree with cpack, into a scratch
folder of that tree, and checks it as dpkg, a desktop, a software centre and
lintian see it: what it holds, what it declares, and that its desktop entry
and AppStream data are valid as packaged.

usage: test_package.py BUILD_DIR VERSION CPACK
"""

import os
import shutil
import struct
import subprocess
import sys
import unittest

ID = "org.example.kelvaron"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Every file the package holds: path, what it is, mode.
CONTENTS = [
    ("usr/bin/kelvaron", "the program", "-rwxr-xr-x"),
    ("usr/bin/kelvaron-replay", "the replay tool", "-rwxr-xr-x"),
    (f"usr/share/applications/{ID}.desktop", "the desktop entry", "-rw-r--r--"),
    (f"usr/share/metainfo/{ID}.metainfo.xml", "the AppStream data", "-rw-r--r--"),
    *((f"usr/share/icons/hicolor/{n}x{n}/apps/kelvaron.png", f"the {n}-pixel icon", "-rw-r--r--") for n in ICON_SIZES),
    ("usr/share/man/man1/kelvaron.1.gz", "the program's man page", "-rw-r--r--"),
    ("usr/share/man/man1/kelvaron-replay.1.gz", "the replay tool's man page", "-rw-r--r--"),
    ("usr/share/doc/kelvaron/copyright", "the copyright file", "-rw-r--r--"),
    ("usr/share/doc/kelvaron/changelog.gz", "the changelog", "-rw-r--r--"),
]

TOOLS = {
    "dpkg-deb": "dpkg",
    "dpkg-shlibdeps": "dpkg-dev",
    "desktop-file-validate": "desktop-file-utils",
    "appstreamcli": "appstream",
    "lintian": "lintian",
}


def run(*command, cwd=None):
    """Runs command; returns its exit status and its output, stderr included."""
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def package_names(relation_field):
    """The package names in a Depends-like field, without versions or architectures."""
    names = []
    for alternative in relation_field.replace("|", ",").split(","):
        name = alternative.split("(")[0].split(":")[0].strip()
        if name:
            names.append(name)
    return names


def png_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


class PackageTest(unittest.TestCase):
    build_dir = ""
    version = ""
    cpack = ""

    @classmethod
    def setUpClass(cls):
        missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if not shutil.which(tool)]
        if missing:
            raise AssertionError("missing tools: " + ", ".join(missing) + "; scripts/install-deps test installs them")
        cls.scratch = os.path.join(cls.build_dir, "package-scratch")
        shutil.rmtree(cls.scratch, ignore_errors=True)
        os.makedirs(cls.scratch)
        status, output = run(cls.cpack, "-G", "DEB", "--config", os.path.join(cls.build_dir, "CPackConfig.cmake"),
                             "-B", cls.scratch)
        debs = [name for name in os.listdir(cls.scratch) if name.endswith(".deb")]
        if status != 0 or len(debs) != 1:
            raise AssertionError(f"cpack failed (status {status}, packages {debs}):\n{output}")
        cls.deb = os.path.join(cls.scratch, debs[0])
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        listing = subprocess.run(["dpkg-deb", "-c", cls.deb], check=True, stdout=subprocess.PIPE, text=True).stdout
        # drwxr-xr-x root/root         0 2026-12-14 10:40 ./usr/bin/
        cls.entries = {}
        for line in listing.splitlines():
            mode, owner, _size, _date, _time, path = line.split(maxsplit=5)
            cls.entries[path.removeprefix("./")] = (mode, owner)

    def field(self, name):
        status, output = run("dpkg-deb", "-f", self.deb, name)
        self.assertEqual(status, 0, output)
        return output.strip()

    def test_file_name(self):
        architecture = run("dpkg", "--print-architecture")[1].strip()
        self.assertEqual(os.path.basename(self.deb), f"kelvaron_{self.version}_{architecture}.deb")

    def test_holds_its_files_and_nothing_else(self):
        for path, what, mode in CONTENTS:
            with self.subTest(path=path):
                if path not in self.entries:
                    self.fail(f"{what} is not in the package")
                self.assertEqual(self.entries[path], (mode, "root/root"), f"{what}: mode or owner")
        files = {path for path, (mode, _) in self.entries.items() if not mode.startswith("d")}
        self.assertEqual(files - {path for path, _, _ in CONTENTS}, set(), "files the package should not hold")

    def test_folders_are_open_to_read_and_owned_by_root(self):
        wrong = {path: entry for path, entry in self.entries.items()
                 if entry[0].startswith("d") and entry != ("drwxr-xr-x", "root/root")}
        self.assertEqual(wrong, {}, "folders not drwxr-xr-x root/root")

    def test_icons_are_as_large_as_their_folder_says(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/kelvaron.png")
                self.assertEqual(png_size(icon), (size, size))

    def test_control_fields(self):
        architecture = run("dpkg", "--print-architecture")[1].strip()
        for name, expected in [("Package", "kelvaron"), ("Version", self.version), ("Architecture", architecture)]:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)

    def test_depends_on_qt_widgets_and_no_development_package(self):
        depends = self.field("Depends")
        # What the window needs on any desktop, also where recommended
        # packages are not installed: Qt, Arial's twin, the greeting's script
        # face, the Wayland plugin and the time zones.
        for name in ("libqt6widgets6", "fonts-liberation", "fonts-urw-base35", "qt6-wayland", "tzdata"):
            with self.subTest(depends=name):
                self.assertIn(name, package_names(depends), f"Depends: {depends}")
        for name in ("Pre-Depends", "Depends", "Recommends"):
            with self.subTest(field=name):
                field = self.field(name)
                self.assertEqual([p for p in package_names(field) if p.endswith("-dev")], [], f"{name}: {field}")

    def test_desktop_entry_starts_the_packaged_program(self):
        with open(os.path.join(self.root, f"usr/share/applications/{ID}.desktop")) as entry:
            execs = [line.strip() for line in entry if line.startswith("Exec=")]
        self.assertEqual(execs, ["Exec=/usr/bin/kelvaron"])

    def test_desktop_entry_is_valid(self):
        status, output = run("desktop-file-validate", os.path.join(self.root, f"usr/share/applications/{ID}.desktop"))
        self.assertEqual(status, 0, f"desktop-file-validate:\n{output}")
        self.assertEqual(output, "", "desktop-file-validate has remarks")

    def test_appstream_data_is_valid_with_its_desktop_entry(self):
        # validate-tree also finds the desktop entry that the data launches.
        status, output = run("appstreamcli", "validate-tree", "--no-net", "--strict", self.root)
        self.assertEqual(status, 0, f"appstreamcli validate-tree:\n{output}")

    def test_every_version_in_it_is_the_projects(self):
        # Control data, changelog, AppStream release, man pages.
        check = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_versions.py")
        status, output = run(sys.executable, check, self.version, self.deb)
        self.assertEqual(status, 0, output)

    def test_lintian_finds_no_error(self):
        status, output = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", self.deb)
        self.assertEqual(status, 0, f"lintian:\n{output}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    PackageTest.build_dir, PackageTest.version, PackageTest.cpack = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
