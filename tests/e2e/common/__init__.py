"""What the end-to-end tests of both builds share: processes and logs, the X
desktop (Xvfb with openbox) and its windows, clock readings and
kelvaron-replay, the window's layout, pictures.

The Linux tests (../x11) drive the Qt window; the Windows tests (../windows)
drive kelvaron.exe under Wine on the same kind of desktop.
"""
