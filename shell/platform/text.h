// The window layer's string type and the display texts turned into it, on
// the platform being built for.
#pragma once

#ifdef _WIN32
#include "shell/platform/win32/text.h"
#else
#include "shell/platform/qt/text.h"
#endif
