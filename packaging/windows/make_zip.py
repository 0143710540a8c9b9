#!/usr/bin/python3
"""Writes the portable zip: every file of a folder, the folder's name as
the first part of each entry's name.

    make_zip.py ZIP FOLDER SOURCE_DATE_EPOCH

The same files give the same bytes: entries sorted by name, each with the
time SOURCE_DATE_EPOCH (read as UTC; zip times have no zone) and attributes
of their own (MS-DOS, read-only bit clear), whatever the umask, the file
system's order and the files' own times were.
"""

import pathlib
import sys
import time
import zipfile

DOS_DIRECTORY = 0x10
DOS_ARCHIVE = 0x20


def entry(name, date_time, attributes):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = 0  # MS-DOS: no Unix mode in the external attributes
    info.external_attr = attributes
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    zip_path, folder, epoch = sys.argv[1], pathlib.Path(sys.argv[2]), int(sys.argv[3])
    # Zip times start in 1980 and count seconds in steps of two.
    date_time = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    with zipfile.ZipFile(zip_path, "w") as archive:
        directory = entry(folder.name + "/", date_time, DOS_DIRECTORY)
        directory.compress_type = zipfile.ZIP_STORED
        archive.writestr(directory, b"")
        for path in sorted(p for p in folder.rglob("*") if p.is_file()):
            name = path.relative_to(folder.parent).as_posix()
            archive.writestr(entry(name, date_time, DOS_ARCHIVE), path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main()
