#!/usr/bin/python3
"""The release's version check (check_versions.py) on artefacts made here,
small and by hand: a release whose every file names the version passes, and
each release that differs from it in exactly one place fails, with a FAIL
line naming that place and no other.

The programs and the setup are minimal PE files written byte by byte, with
a version resource and nothing else; the zip and the .deb hold what the
real ones hold where the check looks (dpkg-deb builds the .deb).

usage: test_check_versions.py
"""

import gzip
import io
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check_versions.py"
sys.path.insert(0, str(HERE))
from pe_file import PeFile  # noqa: E402

VERSION = "1.0.0"
WRONG = "1.0.1"


# --- a PE file with a version resource ------------------------------------

def version_node(key, value=b"", value_length=0, is_text=0, children=()):
    """One node of a VS_VERSIONINFO tree: length, value length, type, key,
    padding, value, padding, children."""
    head = struct.pack("<HHH", 0, value_length, is_text) + (key + "\0").encode("utf-16-le")
    head += b"\0" * (-len(head) % 4)
    body = head + value
    for child in children:
        body += b"\0" * (-len(body) % 4) + child
    return struct.pack("<H", len(body)) + body[2:]


def version_resource(file_version, product_version, strings):
    def split(dotted):
        a, b, c, d = (int(part) for part in dotted.split("."))
        return (a << 16) | b, (c << 16) | d

    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, *split(file_version), *split(product_version), 0x3F, 0,
                        0x40004, 1, 0, 0, 0)
    table = [version_node(key, (text + "\0").encode("utf-16-le"), len(text) + 1, 1) for key, text in strings.items()]
    return version_node("VS_VERSION_INFO", fixed, len(fixed), 0, [
        version_node("StringFileInfo", is_text=1, children=[version_node("040704B0", is_text=1, children=table)]),
        version_node("VarFileInfo", is_text=1,
                     children=[version_node("Translation", struct.pack("<HH", 0x0407, 1200), 4, 0)]),
    ])


def pe_file(resource):
    """A PE32+ image of headers and one .rsrc section that holds `resource`
    as the version resource (type 16, name 1, language 0x0407), or no
    resource at all when `resource` is None."""
    section_rva, section_offset = 0x1000, 0x200
    rsrc = b""
    if resource is not None:
        def directory(entry_id, target):
            return struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", entry_id, target)

        # Three one-entry directories (type, name, language), the data entry, the data.
        rsrc = directory(16, 0x80000000 | 24) + directory(1, 0x80000000 | 48) + directory(0x0407, 72)
        rsrc += struct.pack("<IIII", section_rva + 88, len(resource), 0, 0) + resource
    raw_size = (len(rsrc) + 0x1FF) & ~0x1FF
    dos = b"MZ" + b"\0" * 58 + struct.pack("<I", 0x40)
    coff = b"PE\0\0" + struct.pack("<HHIIIHH", 0x8664, 1, 0, 0, 0, 240, 0x22)
    optional = struct.pack("<HBBIIIII", 0x20B, 2, 0, 0, raw_size, 0, 0, section_rva)
    optional += struct.pack("<QII", 0x140000000, 0x1000, 0x200)
    optional += struct.pack("<HHHHHHIIIIHH", 6, 0, 0, 0, 6, 0, 0, section_rva + max(raw_size, 0x1000), 0x200, 0,
                            2, 0)
    optional += struct.pack("<QQQQII", 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    directories = [(0, 0)] * 16
    if resource is not None:
        directories[2] = (section_rva, len(rsrc))
    optional += b"".join(struct.pack("<II", *entry) for entry in directories)
    section = struct.pack("<8sIIIIIIHHI", b".rsrc", len(rsrc), section_rva, raw_size, section_offset, 0, 0, 0, 0,
                          0x40000040)
    headers = dos + coff + optional + section
    return headers + b"\0" * (section_offset - len(headers)) + rsrc + b"\0" * (raw_size - len(rsrc))


def program(fixed_file=VERSION + ".0", fixed_product=VERSION + ".0", file_version=VERSION,
            product_version=VERSION, resource=True):
    strings = {"CompanyName": "Kelvaron", "FileDescription": "Kelvaron", "FileVersion": file_version,
               "ProductName": "Kelvaron", "ProductVersion": product_version}
    return pe_file(version_resource(fixed_file, fixed_product, strings) if resource else None)


# --- a release ---------------------------------------------------------------

def readme(version):
    return f"Kelvaron {version} for Windows (64-bit)\n\nA short text.\n"


def portable_zip(folder_version=VERSION, readme_version=VERSION, inner_program=None):
    folder = f"kelvaron-{folder_version}-windows-x86_64"
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as archive:
        archive.writestr(f"{folder}/README.txt", readme(readme_version))
        archive.writestr(f"{folder}/kelvaron.exe", inner_program or program())
        archive.writestr(f"{folder}/kelvaron-replay.exe", program())
    return data.getvalue()


def debian_package(scratch, control=VERSION, changelog=VERSION, metainfo=VERSION, man_page=VERSION):
    """A .deb with a control file and the files the check reads, made with
    dpkg-deb; returns its bytes."""
    tree = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    files = {
        "DEBIAN/control": (f"Package: kelvaron\nVersion: {control}\nArchitecture: amd64\n"
                           "Maintainer: Kelvaron <kelvaron@example.org>\nDescription: test\n test\n").encode(),
        "usr/share/doc/kelvaron/changelog.gz": gzip.compress(
            f"kelvaron ({changelog}) unstable; urgency=medium\n\n  * A release.\n".encode(), mtime=0),
        "usr/share/metainfo/org.example.kelvaron.metainfo.xml":
            f'<component><releases>\n<release version="{metainfo}" date="2026-12-14"/>\n</releases></component>\n'
            .encode(),
        "usr/share/man/man1/kelvaron.1.gz": gzip.compress(
            f'.TH KELVARON 1 2026-12-14 "Kelvaron {man_page}" "User Commands"\n'.encode(), mtime=0),
        "usr/share/man/man1/kelvaron-replay.1.gz": gzip.compress(
            f'.TH KELVARON-REPLAY 1 2026-12-14 "Kelvaron {VERSION}" "User Commands"\n'.encode(), mtime=0),
    }
    for name, data in files.items():
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        (tree / name).write_bytes(data)
    out = tree.with_suffix(".deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", tree, out], check=True,
                   capture_output=True)
    return out.read_bytes()


def release(scratch, **changes):
    """{file name: bytes} of a release in which every file names VERSION,
    but for `changes`: {file name: bytes} or {old name: (new name, bytes)}."""
    files = {
        f"kelvaron_{VERSION}_amd64.deb": debian_package(scratch),
        f"kelvaron-{VERSION}-setup.exe": program(),
        f"kelvaron-{VERSION}-windows-x86_64.zip": portable_zip(),
        "kelvaron.exe": program(),
        "kelvaron-replay.exe": program(),
        "SHA256SUMS": b"not read\n",
    }
    for name, change in changes.items():
        if isinstance(change, tuple):
            del files[name]
            name, change = change
        files[name] = change
    return files


def run_check(scratch, files):
    folder = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    for name, data in files.items():
        (folder / name).write_bytes(data)
    done = subprocess.run([sys.executable, CHECK, VERSION, folder], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class CheckVersionsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("dpkg-deb"):
            raise unittest.SkipTest("dpkg-deb is not installed (Debian package dpkg)")
        cls.scratch = tempfile.mkdtemp(prefix="kelvaron-check-versions-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_the_hand_made_program_reads_as_written(self):
        file_version, product_version, strings = PeFile(program(fixed_product="1.2.3.4")).version()
        self.assertEqual((file_version, product_version), (VERSION + ".0", "1.2.3.4"))
        self.assertEqual((strings["FileVersion"], strings["ProductVersion"]), (VERSION, VERSION))

    def test_a_release_that_names_its_version_everywhere_passes(self):
        status, output = run_check(self.scratch, release(self.scratch))
        self.assertEqual(status, 0, output)
        self.assertNotIn("FAIL", output)
        # Every file was read: each named by at least one check.
        for name in release(self.scratch):
            if name != "SHA256SUMS":
                self.assertIn(f"ok   {name}: ", output)

    def test_each_single_difference_is_found_and_named(self):
        deb = f"kelvaron_{VERSION}_amd64.deb"
        setup = f"kelvaron-{VERSION}-setup.exe"
        zip_name = f"kelvaron-{VERSION}-windows-x86_64.zip"
        folder = f"kelvaron-{VERSION}-windows-x86_64"
        cases = [
            # (what differs, the change, what the FAIL line names)
            ("kelvaron.exe's ProductVersion", {"kelvaron.exe": program(product_version=WRONG)},
             "kelvaron.exe: ProductVersion"),
            ("kelvaron.exe's FileVersion", {"kelvaron.exe": program(file_version=WRONG)},
             "kelvaron.exe: FileVersion"),
            ("kelvaron.exe without a version resource", {"kelvaron.exe": program(resource=False)},
             "kelvaron.exe: the version resource"),
            ("kelvaron-replay.exe's fixed file version",
             {"kelvaron-replay.exe": program(fixed_file=WRONG + ".0")},
             "kelvaron-replay.exe: the fixed file version"),
            ("the setup's VIProductVersion", {setup: program(fixed_product=WRONG + ".0")},
             f"{setup}: the fixed product version"),
            ("the setup's ProductVersion", {setup: program(product_version=WRONG)}, f"{setup}: ProductVersion"),
            ("the zip's README.txt", {zip_name: portable_zip(readme_version=WRONG)},
             f"{zip_name}: {folder}/README.txt"),
            ("the zip's folder", {zip_name: portable_zip(folder_version=WRONG)}, f"{zip_name}: its one folder"),
            ("the zip's kelvaron.exe",
             {zip_name: portable_zip(inner_program=program(product_version=WRONG))},
             f"{zip_name}: {folder}/kelvaron.exe: ProductVersion"),
            ("the zip's name",
             {zip_name: (f"kelvaron-{WRONG}-windows-x86_64.zip", portable_zip())},
             f"kelvaron-{WRONG}-windows-x86_64.zip: the file name"),
            ("the .deb's changelog", {deb: debian_package(self.scratch, changelog=WRONG)},
             f"{deb}: the changelog's newest entry"),
            ("the .deb's control field", {deb: debian_package(self.scratch, control=WRONG)},
             f"{deb}: the control field Version"),
            ("the .deb's AppStream data", {deb: debian_package(self.scratch, metainfo=WRONG)},
             f"{deb}: usr/share/metainfo/org.example.kelvaron.metainfo.xml's newest <release>"),
            ("the .deb's man page", {deb: debian_package(self.scratch, man_page=WRONG)},
             f"{deb}: usr/share/man/man1/kelvaron.1.gz's header"),
            ("the .deb's name", {deb: (f"kelvaron_{WRONG}_amd64.deb", debian_package(self.scratch))},
             f"kelvaron_{WRONG}_amd64.deb: the file name"),
        ]
        for what, change, named in cases:
            with self.subTest(what):
                status, output = run_check(self.scratch, release(self.scratch, **change))
                self.assertEqual(status, 1, output)
                failures = [line for line in output.splitlines() if line.startswith("FAIL ")]
                self.assertEqual(len(failures), 1, output)
                self.assertTrue(failures[0].startswith(f"FAIL {named}"), failures[0])
                self.assertTrue(failures[0].endswith(f", not '{VERSION}'"), failures[0])

    def test_a_wrong_call_is_named(self):
        missing = pathlib.Path(self.scratch) / "no-such-folder"
        cases = [
            ("no folder", [VERSION], "usage: check_versions.py VERSION FILE_OR_FOLDER..."),
            ("a folder that is not there", [VERSION, missing], f"check_versions.py: no file or folder {missing}"),
        ]
        for what, arguments, message in cases:
            with self.subTest(what):
                done = subprocess.run([sys.executable, CHECK, *arguments], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
