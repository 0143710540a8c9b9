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


class name_changes:
    """Collects the sources of the accessible-name changes the program sends while the block runs,
    in the order they came; pump() delivers those that have come so far."""

    EVENT = "object:property-change:accessible-name"

    def __enter__(self):
        Atspi = atspi()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)
            from gi.repository import GLib

        self._context = GLib.MainContext.default()
        self.events = []
        self._listener = Atspi.EventListener.new(lambda event: self.events.append(event.source))
        self._listener.register(self.EVENT)
        return self

    def pump(self):
        while self._context.iteration(False):
            pass

    def __exit__(self, *_):
        self._listener.deregister(self.EVENT)

def application_locale(pid):
    """The locale the application of process `pid` states through AT-SPI's Application.GetLocale
    ("de_DE"), or None when no application of that process is on the bus.

    Qt's bridge answers only this call with a locale (the application's
    default one); an accessible's own GetLocale and Locale property it does
    not know, so libatspi's get_object_locale gives nothing for a Qt program.
    """
    from common.x_windows import root_property

    atspi()  # gi, loaded as it must be
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)
        from gi.repository import Gio, GLib

    address = root_property("AT_SPI_BUS").split("=", 1)[1].strip().strip('"')
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    try:
        def call(destination, path, interface, method, arguments=None):
            return bus.call_sync(destination, path, interface, method, arguments, None, Gio.DBusCallFlags.NONE,
                                 ACCESSIBILITY_ANSWER_TIMEOUT_MS, None).unpack()

        daemon = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
        for name in call(*daemon, "ListNames")[0]:
            if name.startswith(":") and call(*daemon, "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))) == (pid,):
                return call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application", "GetLocale",
                            GLib.Variant("(u)", (0,)))[0]
        return None
    finally:
        bus.close_sync(None)
