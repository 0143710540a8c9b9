// The window layer's forms, on the platform being built for.
#pragma once

#ifdef _WIN32
#include "shell/platform/win32/form.h"
#else
#include "shell/platform/qt/form.h"
#endif
