"""The task bar's view of the windows, through libwnck, and the screen's
pixels read through GDK in this process."""

import warnings

_wnck_screen = None


def _taskbar():
    global _wnck_screen
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)
        import gi

        gi.require_version("Gtk", "3.0")
        gi.require_version("Wnck", "3.0")
        from gi.repository import Gtk, Wnck
    if _wnck_screen is None:
        Gtk.init([])  # opens DISPLAY, the desktop's
        _wnck_screen = Wnck.Screen.get_default()
    # libwnck learns of property changes from X events; let it read them.
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)
    _wnck_screen.force_update()
    return _wnck_screen


def taskbar_window(window):
    """libwnck's window for the X window `window`, or None while it lists none."""
    for candidate in _taskbar().get_windows():
        if candidate.get_xid() == window:
            return candidate
    return None


def taskbar_icon_name(window):
    """The icon name a task bar shows for `window`, or None."""
    candidate = taskbar_window(window)
    return candidate.get_icon_name() if candidate else None


def screen_pixels(rect):
    """The pixels of the screen's `rect` as the X server has them now, as bytes; read in this process (GDK),
    quickly enough to tell one tick's repaint from the next."""
    _taskbar()  # GDK opened on the desktop's display
    from gi.repository import Gdk

    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), rect.x, rect.y, rect.width, rect.height)
    return bytes(picture.get_pixels())


def in_use():
    """Whether this process has asked libwnck about the windows yet."""
    return _wnck_screen is not None
