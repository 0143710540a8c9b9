"""The accessibility tree of the window, read as a screen reader reads it."""

import warnings

from common.window_layout import CONTROLS

# libatspi waits 0.8 s for an application's answer (15 s while the
# application is new to it), and then answers some calls with nothing rather
# than an error: no child, an empty name. A label would go missing from a
# reading whenever a loaded machine keeps the program from answering for that
# long, so the program is given as long as the tests wait for anything.
ACCESSIBILITY_ANSWER_TIMEOUT_MS = 20_000

_atspi = None


def atspi():
    """The AT-SPI client library; loaded only once the desktop's bus exists."""
    global _atspi
    if _atspi is None:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)  # gi's importer predates exec_module
            import gi

            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
        Atspi.set_timeout(ACCESSIBILITY_ANSWER_TIMEOUT_MS, ACCESSIBILITY_ANSWER_TIMEOUT_MS)
        _atspi = Atspi
    return _atspi


def accessible_application(pid):
    Atspi = atspi()
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_process_id() == pid:
            application.set_cache_mask(Atspi.Cache.NONE)
            return application
    return None


class UnreadableTree(Exception):
    """An accessible named a child that could not be had."""


def accessible_children(accessible):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None:
            raise UnreadableTree(f"no child {index} of the {accessible.get_role_name()} {accessible.get_name()!r}")
        yield child


def accessible_descendants(accessible):
    for child in accessible_children(accessible):
        yield child
        yield from accessible_descendants(child)


# The window's lines, top to bottom: which text each shows (the heading, or a
# text of kelvaron-replay's answer) and where its label sits in the client area.
LINES = tuple((key, x, y) for _, x, y, key in CONTROLS)


class Label:
    """A label as a screen reader reports it; `x`, `y` relative to the window's client area."""

    def __init__(self, text, x, y, width, height, showing, accessible=None):
        self.text, self.x, self.y, self.width, self.height, self.showing = text, x, y, width, height, showing
        self.accessible = accessible

    def current_text(self):
        """The label's text now, read afresh."""
        return self.accessible.get_name()

    def __repr__(self):
        hidden = "" if self.showing else " hidden"
        return f"Label({self.text!r} at {self.x},{self.y} {self.width}x{self.height}{hidden})"
