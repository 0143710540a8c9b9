// What assistive tools read of a label: the system's copy of its text, and
// the label as a static text.
#pragma once

#include <windows.h>

#include <string>

// Gives the system its own copy of a label's text, the one GetWindowText in
// another process reads without asking the label; DefWindowProc keeps it,
// and tells the screen readers of the change as it does for any window.
// Under Wine, one request to its server.
void keep_system_text(HWND label, const std::wstring& text);

// WM_GETOBJECT's answer for a label: for OBJID_CLIENT a static text, as the
// system describes a "Static" control: role ROLE_SYSTEM_STATICTEXT, state
// read-only and never focusable (and invisible while the text is empty),
// named by the text; the rest (place, parent, navigation) is the system's
// standard object's. 0 for any other object, or when the system gives no
// standard object, which leaves the question to DefWindowProc.
LRESULT static_text_object(HWND label, WPARAM wparam, LPARAM lparam);
