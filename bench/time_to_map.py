#!/usr/bin/env python3
"""Starts a program and prints how many milliseconds pass until its window is
mapped on the display in DISPLAY: until the window manager maps the frame it
put the program's window in (or, without a frame, the window itself), as the
X server reports it. Then ends the program.

One watcher that waits for the server's notifications, so that measuring
costs the program under test no processor time (polling with a tool started
every few milliseconds would).

Usage: time_to_map.py PROGRAM [ARGUMENT ...]
"""

import ctypes
import ctypes.util
import os
import select
import subprocess
import sys
import time

MAP_NOTIFY, REPARENT_NOTIFY, PROPERTY_NOTIFY = 19, 21, 28
PROPERTY_CHANGE_MASK, SUBSTRUCTURE_NOTIFY_MASK = 1 << 22, 1 << 19
TIME_LIMIT_S = 20


class AnyEvent(ctypes.Structure):
    # The fields MapNotify and ReparentNotify share (parent: ReparentNotify
    # only); in a PropertyNotify, `event` is the window and `window` the atom.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("parent", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("any", AnyEvent), ("pad", ctypes.c_long * 24)]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: time_to_map.py PROGRAM [ARGUMENT ...]")
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit(f"time_to_map: cannot open the display {os.environ.get('DISPLAY', '(DISPLAY unset)')}")
    root = x11.XDefaultRootWindow(display)
    net_wm_pid = x11.XInternAtom(display, b"_NET_WM_PID", 0)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x11.XFlush(display)

    def pid_of(window):
        kind, form = ctypes.c_ulong(), ctypes.c_int()
        count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = x11.XGetWindowProperty(display, window, net_wm_pid, 0, 1, 0, 0, ctypes.byref(kind),
                                        ctypes.byref(form), ctypes.byref(count), ctypes.byref(left),
                                        ctypes.byref(data))
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if status == 0 and count.value else None
        if data:
            x11.XFree(data)
        return pid

    begin = time.monotonic()
    program = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The window each frame holds, and when windows whose process is not known
    # yet were mapped: some programs (xclock) announce their process id only
    # after asking for the window to be mapped, so it may come later.
    framed = {}
    mapped_at = {}
    event = Event()
    try:
        while True:
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                now = time.monotonic()
                if event.any.type == REPARENT_NOTIFY:
                    framed[event.any.parent] = event.any.window
                    x11.XSelectInput(display, event.any.window, PROPERTY_CHANGE_MASK)
                    continue
                if event.any.type == MAP_NOTIFY:
                    window = framed.get(event.any.window, event.any.window)
                    mapped_at[window] = now
                elif event.any.type == PROPERTY_NOTIFY and event.any.window == net_wm_pid:
                    window = event.any.event
                else:
                    continue
                if window in mapped_at and pid_of(window) == program.pid:
                    print(round((mapped_at[window] - begin) * 1000))
                    return
            if time.monotonic() - begin > TIME_LIMIT_S:
                sys.exit(f"time_to_map: {sys.argv[1]} mapped no window within {TIME_LIMIT_S} s")
            select.select([x11.XConnectionNumber(display)], [], [], 0.1)
    finally:
        program.terminate()
        program.wait()


main()
