// The window layer's text controls, on the platform being built for.
#pragma once

#ifdef _WIN32
#include "shell/platform/win32/controls.h"
#else
#include "shell/platform/qt/controls.h"
#endif
