// The window layer's timer, on the platform being built for.
#pragma once

#ifdef _WIN32
#include "shell/platform/win32/timer.h"
#else
#include "shell/platform/qt/timer.h"
#endif
