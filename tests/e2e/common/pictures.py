"""Pictures of the screen, and their pixels."""

import subprocess

from common.processes import run


def screenshot(rect, path):
    """Writes the screen's `rect` to `path` (PNG)."""
    run(["import", "-window", "root", "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage", path])


def pixels(path, rect):
    """The RGB triples of `rect` (in the image's coordinates) of the image at `path`, row by row."""
    data = subprocess.run(["convert", path, "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage",
                           "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=20).stdout
    return [tuple(data[index:index + 3]) for index in range(0, len(data), 3)]
